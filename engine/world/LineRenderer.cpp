/*
 * Stores a line's points, widths and colours and answers queries about them; it draws nothing
 * itself. Awake, SetPositionCount and SetPositions keep the number of points within
 * 0..kMaxPositions, and widths pass through SafeWidth both on load and when set. Enabled lines sit
 * in one shared list, which live() exposes.
 */
#include "engine/world/LineRenderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/LiveList.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {

LiveList<LineRenderer>& Lines() {
    static LiveList<LineRenderer> list;
    return list;
}

// Returns a usable width in every case, so callers can assign the result directly.
float SafeWidth(float width, const std::string& owner) {
    if (std::isfinite(width) && width >= 0) return width;
    Log::Error(fmt::format("[LineRenderer] '{}': width {} refused; using 0", owner, width));
    return 0.0f;
}

}  // namespace

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
    t.Field("m_positions", &LineRenderer::m_positions)
        .Field("m_useWorldSpace", &LineRenderer::m_useWorldSpace)
        .Field("m_loop", &LineRenderer::m_loop)
        .Field("m_startWidth", &LineRenderer::m_startWidth)
        .Field("m_endWidth", &LineRenderer::m_endWidth)
        .Field("m_startColor", &LineRenderer::m_startColor)
        .Field("m_endColor", &LineRenderer::m_endColor)
        .Field("m_dashCount", &LineRenderer::m_dashCount);
}

const std::vector<LineRenderer*>& LineRenderer::live() {
    return Lines().items();
}

void LineRenderer::Awake() {
    // Data from scenes arrives unchecked.
    m_startWidth = SafeWidth(m_startWidth, gameObject().name());
    m_endWidth = SafeWidth(m_endWidth, gameObject().name());
    if (m_dashCount < 0) m_dashCount = 0;
    // Keeps the first kMaxPositions points. The count passed is itself within range, so this cut
    // is not logged.
    if (positionCount() > kMaxPositions) SetPositionCount(kMaxPositions);
}

void LineRenderer::OnEnable() {
    Lines().Add(this);
}
void LineRenderer::OnDisable() {
    Lines().Remove(this);
}

void LineRenderer::SetPositionCount(int count) {
    if (count < 0 || count > kMaxPositions) {
        // Clamping has to precede the cast to size_t below, where -3 would turn into a huge count.
        const int fixed = std::clamp(count, 0, kMaxPositions);
        Log::Error(fmt::format("[LineRenderer] '{}': position count {} refused; using {}",
                               gameObject().name(), count, fixed));
        count = fixed;
    }
    // Shrinking drops points from the end; growing keeps the existing ones.
    m_positions.resize(static_cast<size_t>(count), Vec3(0));
}

// Never lengthens the line, so set the position count first.
void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error(fmt::format("[LineRenderer] '{}': no position {} (it has {})", gameObject().name(), index,
                               positionCount()));
        return;
    }
    m_positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Error(fmt::format("[LineRenderer] '{}': no position {} (it has {})", gameObject().name(), index,
                               positionCount()));
        // Looks the same as a real point at the origin; callers that care must check the index
        // themselves.
        return Vec3(0);
    }
    return m_positions[static_cast<size_t>(index)];
}

// Replaces all points and their count. The span must not view this line's own points, since
// vector::assign needs a source outside the vector.
void LineRenderer::SetPositions(std::span<const Vec3> positions) {
    const size_t count = std::min(positions.size(), static_cast<size_t>(kMaxPositions));
    if (count < positions.size())
        Log::Error(fmt::format("[LineRenderer] '{}': {} positions given; keeping the first {}",
                               gameObject().name(), positions.size(), count));
    m_positions.assign(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(count));
}

Vec3 LineRenderer::WorldPosition(int index) const {
    const Vec3 p = GetPosition(index);
    // For a line in local space, the origin returned for a bad index is transformed too.
    return m_useWorldSpace ? p : transform().TransformPoint(p);
}

// A bad width becomes 0 here instead of leaving the old one, and each end is judged separately.
void LineRenderer::SetWidths(float startWidth, float endWidth) {
    m_startWidth = SafeWidth(startWidth, gameObject().name());
    m_endWidth = SafeWidth(endWidth, gameObject().name());
}

void LineRenderer::SetColors(const Color& startColor, const Color& endColor) {
    m_startColor = startColor;
    m_endColor = endColor;
}

float LineRenderer::WidthAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    // Widths 0.1 to 0.3 give 0.15 at t = 0.25; t beyond the ends gives the end widths.
    return m_startWidth + (m_endWidth - m_startWidth) * t;
}

Color LineRenderer::ColorAt(float t) const {
    return Lerp(m_startColor, m_endColor, std::clamp(t, 0.0f, 1.0f));
}

}  // namespace engine
