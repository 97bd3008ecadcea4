/*
 * Polls a root canvas and the screen once per Update and raises OnChanged when something differs
 * from the values last reported. Safe areas under one canvas share a detector through GetDetector,
 * so the polling is done once for all of them. Differences are measured against the last report,
 * not the last frame, so slow drift adds up: a position moving 0.4 per frame is reported on the
 * third frame, at 1.2.
 */
#include "modules/safe_area/CanvasChangeDetector.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Brisk::SafeArea {
namespace {

// Sub-unit wobble (float noise, fractional scaler results) is not a change worth a relayout.
constexpr float kThreshold = 1.0f;

bool Moved(float previous, float current) {
    // A value that stays unreadable is no news; one that becomes unreadable is.
    if (std::isnan(previous) && std::isnan(current)) return false;
    // Written as a negated less-than so that a NaN on just one side, whose difference is NaN,
    // counts as moved. A difference of exactly 1 counts too.
    return !(std::fabs(current - previous) < kThreshold);
}
bool Moved(const engine::Vec2& a, const engine::Vec2& b) {
    return Moved(a.x, b.x) || Moved(a.y, b.y);
}
bool Moved(const engine::Vec3& a, const engine::Vec3& b) {
    return Moved(a.x, b.x) || Moved(a.y, b.y) || Moved(a.z, b.z);
}
bool Moved(const engine::Rect& a, const engine::Rect& b) {
    return Moved(a.x, b.x) || Moved(a.y, b.y) || Moved(a.width, b.width) || Moved(a.height, b.height);
}

}  // namespace

CanvasChangeDetector& CanvasChangeDetector::GetDetector(engine::Canvas& canvas) {
    if (auto* existing = canvas.gameObject().GetComponent<CanvasChangeDetector>()) return *existing;
    return *canvas.gameObject().AddComponent<CanvasChangeDetector>();
}

engine::RectTransform& CanvasChangeDetector::rectTransform() {
    engine::RectTransform* rect = m_rectTransform.Get();
    if (!rect) {
        rect = &engine::RectTransform::Require(gameObject());
        m_rectTransform = rect;
    }
    return *rect;
}

bool CanvasChangeDetector::DetectChanges() {
    const engine::Rect r = rectTransform().rect();
    const engine::Vec2 size(r.width, r.height);
    // The canvas's scale is its scale factor (one canvas unit in pixels) times its own transform scale.
    const engine::Canvas* canvas = GetComponent<engine::Canvas>();
    const engine::Vec3 scale = transform().localScale() * (canvas ? canvas->scaleFactor() : 1.0f);
    const engine::Vec3& position = transform().localPosition();
    const engine::Rect safeArea = engine::Screen::safeArea();
    const engine::ScreenOrientation orientation = engine::Screen::orientation();

    // The orientation is empty until the first report, so the first call always takes the changed
    // path, whatever the initial zeros would compare to.
    const bool changed = !m_previousScreenOrientation || *m_previousScreenOrientation != orientation ||
                         Moved(m_previousCanvasSize, size) || Moved(m_previousCanvasScale, scale) ||
                         Moved(m_previousCanvasPosition, position) || Moved(m_previousSafeArea, safeArea);
    if (!changed) return false;
    // The whole set is stored, even if one value moved, and before Invoke: a listener that calls
    // DetectChanges again then compares with the new values instead of raising the event without
    // end.
    m_previousCanvasSize = size;
    m_previousCanvasScale = scale;
    m_previousCanvasPosition = position;
    m_previousSafeArea = safeArea;
    m_previousScreenOrientation = orientation;
    OnChanged.Invoke();
    return true;
}

void CanvasChangeDetector::Update() {
    DetectChanges();
}

}  // namespace Brisk::SafeArea
