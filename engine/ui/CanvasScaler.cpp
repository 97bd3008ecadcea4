/*
 * Works out how many screen pixels one canvas unit covers, either from a constant or from the
 * screen size compared with a reference resolution. The setters refuse input they cannot use and
 * keep the old value, while Awake repairs values that came from data. ComputeScaleFactor still
 * tests the fields it uses, so its result is positive and finite even before Awake has run.
 */
#include "engine/ui/CanvasScaler.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// Each number is the enumerator's value, so reordering ScaleMode means changing this table too.
template <>
struct EnumNames<CanvasScaler::ScaleMode> {
    static constexpr EnumName kNames[] = {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
};
template <>
struct EnumNames<CanvasScaler::ScreenMatchMode> {
    static constexpr EnumName kNames[] = {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}};
};

namespace {

// NaN already fails the > 0 tests, since comparisons with it are false; isfinite is there to
// reject infinity.
bool UsableResolution(const Vec2& r) {
    return r.x > 0 && r.y > 0 && std::isfinite(r.x) && std::isfinite(r.y);
}
bool UsableFactor(float f) {
    return f > 0 && std::isfinite(f);
}

}  // namespace

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("m_uiScaleMode", &CanvasScaler::m_uiScaleMode)
        .Field("m_screenMatchMode", &CanvasScaler::m_screenMatchMode)
        .Field("m_referenceResolution", &CanvasScaler::m_referenceResolution)
        .Field("m_matchWidthOrHeight", &CanvasScaler::m_matchWidthOrHeight)
        .Field("m_scaleFactor", &CanvasScaler::m_scaleFactor);
}

void CanvasScaler::SetReferenceResolution(const Vec2& resolution) {
    if (!UsableResolution(resolution)) {
        Log::Error(fmt::format("[Interface] CanvasScaler '{}': reference resolution {}x{} refused",
                               gameObject().name(), resolution.x, resolution.y));
        return;
    }
    m_referenceResolution = resolution;
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    // Tested before the clamp because std::clamp passes NaN straight through.
    if (!std::isfinite(match)) {
        Log::Error(
            fmt::format("[Interface] CanvasScaler '{}': match {} refused", gameObject().name(), match));
        return;
    }
    m_matchWidthOrHeight = std::clamp(match, 0.0f, 1.0f);
}

void CanvasScaler::SetConstantScaleFactor(float factor) {
    if (!UsableFactor(factor)) {
        Log::Error(fmt::format("[Interface] CanvasScaler '{}': scale factor {} refused", gameObject().name(),
                               factor));
        return;
    }
    m_scaleFactor = factor;
}

float CanvasScaler::ComputeScaleFactor(const Vec2& screenSize) const {
    if (m_uiScaleMode == ScaleMode::ConstantPixelSize)
        return UsableFactor(m_scaleFactor) ? m_scaleFactor : 1.0f;
    // Keeps zero, negative and non-finite sizes out of the division and the logarithms below.
    if (!UsableResolution(m_referenceResolution) || !UsableResolution(screenSize)) return 1.0f;
    // One ratio per axis: a 1600x600 screen against an 800x600 reference gives (2, 1).
    const Vec2 ratio = screenSize / m_referenceResolution;
    float factor = 1;
    switch (m_screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Interpolating in log space keeps a match of 0.5 symmetric between halving and doubling.
            const float match =
                std::isfinite(m_matchWidthOrHeight) ? std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f) : 0;
            const float logWidth = std::log2(ratio.x);
            const float logHeight = std::log2(ratio.y);
            // With ratios (2, 1) and match 0.5 the logs are 1 and 0, the blend is 0.5 and the
            // factor is about 1.41. Ratios 2 and 0.5 cancel out to 1, where a plain average would
            // give 1.25.
            factor = std::exp2(logWidth + (logHeight - logWidth) * match);
            break;
        }
        case ScreenMatchMode::Expand:
            // The smaller ratio leaves at least the reference size on both axes: (2, 1) gives 1,
            // and 1600x600 units.
            factor = std::min(ratio.x, ratio.y);
            break;
        case ScreenMatchMode::Shrink:
            // The larger ratio leaves at most the reference size on both axes: (2, 1) gives 2, and
            // 800x300 units.
            factor = std::max(ratio.x, ratio.y);
            break;
    }
    // Extreme but finite sizes can still overflow to infinity or underflow to zero in the
    // division.
    return UsableFactor(factor) ? factor : 1.0f;
}

// Assigns the fields directly, because a setter that refuses a value would leave the bad one in
// place.
void CanvasScaler::Awake() {
    // Values read from data are checked once here rather than on every query.
    if (!UsableResolution(m_referenceResolution)) {
        Log::Error(fmt::format(
            "[Interface] CanvasScaler '{}': reference resolution {}x{} is not usable; using 800x600",
            gameObject().name(), m_referenceResolution.x, m_referenceResolution.y));
        m_referenceResolution = {800, 600};
    }
    if (!std::isfinite(m_matchWidthOrHeight) || m_matchWidthOrHeight < 0 || m_matchWidthOrHeight > 1) {
        Log::Error(fmt::format("[Interface] CanvasScaler '{}': match {} is outside 0..1; clamped",
                               gameObject().name(), m_matchWidthOrHeight));
        // 1.5 becomes 1 and -2 becomes 0; NaN and infinity become 0, which follows the width.
        m_matchWidthOrHeight =
            std::isfinite(m_matchWidthOrHeight) ? std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f) : 0;
    }
    if (!UsableFactor(m_scaleFactor)) {
        Log::Error(fmt::format("[Interface] CanvasScaler '{}': scale factor {} is not positive; using 1",
                               gameObject().name(), m_scaleFactor));
        m_scaleFactor = 1;
    }
}

}  // namespace engine
