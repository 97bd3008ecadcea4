/*
 * Measures how far the safe area lies inside the screen, in pixels, and divides by the pixels one
 * local unit covers to get insets a rectangle can use. A scale that cannot serve as a divisor is
 * replaced by 1 with a warning, so the layout carries on. The remaining helpers build a display
 * name and inset a screen rectangle.
 */
#include "modules/safe_area/Utils.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Brisk::SafeArea {
namespace {

// World scale of transform relative to the canvas along one axis; 1 when it cannot be used.
float RelativeScale(float own, float canvas, const engine::Transform& transform, const char* axis) {
    // The absolute value lets a mirrored object, say scale -2 under a canvas of 1, give 2. A zero
    // canvas scale yields infinity or NaN and a zero own scale yields 0; the test below rejects
    // all of these.
    const float ratio = std::fabs(own / canvas);
    if (std::isfinite(ratio) && ratio > 0) return ratio;
    engine::Log::Warning(
        fmt::format("[SafeArea] '{}': {} scale {} relative to its canvas is unusable; using 1",
                    transform.gameObject().name(), axis, ratio));
    return 1.0f;
}

}  // namespace

SafeAreaOffsets Utils::GetSafeAreaOffsets() {
    const engine::Rect s = engine::Screen::safeArea();
    const auto width = static_cast<float>(engine::Screen::width());
    const auto height = static_cast<float>(engine::Screen::height());
    // On a screen 2000 high, a safe area with y 60 and height 1840 gives bottom 60 and top 100.
    // Right and top are held at 0 when the safe area reaches past the screen.
    return {s.x, std::max(width - (s.x + s.width), 0.0f), s.y, std::max(height - (s.y + s.height), 0.0f)};
}

SafeAreaOffsets Utils::GetScaledSafeAreaOffsets(const engine::Canvas* rootCanvas,
                                                const engine::Transform& transform) {
    const engine::Vec3 own = transform.lossyScale();
    const engine::Vec3 canvas = rootCanvas ? rootCanvas->transform().lossyScale() : engine::Vec3(1);
    const float scaleFactor = rootCanvas ? rootCanvas->scaleFactor() : 1.0f;
    // One local unit spans scaleFactor x (scale relative to the canvas) pixels, so pixels divide by both.
    const engine::Vec2 pixelsPerUnit(RelativeScale(own.x, canvas.x, transform, "x") * scaleFactor,
                                     RelativeScale(own.y, canvas.y, transform, "y") * scaleFactor);
    return GetSafeAreaOffsets() / pixelsPerUnit;
}

std::string Utils::GenerateName(std::string_view prefix, bool left, bool right, bool bottom, bool top) {
    std::string sides;
    const auto add = [&sides](bool set, const char* side) {
        if (!set) return;
        // The separator goes in only before a second or later side, so none leads or trails.
        if (!sides.empty()) sides += ", ";
        sides += side;
    };
    add(left, "left");
    add(right, "right");
    add(bottom, "bottom");
    add(top, "top");
    if (sides.empty()) return std::string(prefix);
    return fmt::format("{} ({})", prefix, sides);
}

engine::Rect Utils::GetScreenRect(const engine::RectTransform& rect, const SafeAreaOffsets& offsets) {
    const engine::Rect r = rect.screenRect();
    // Width loses both side insets because the origin has already moved by the left one: x 0 and
    // width 100 with insets 10 and 20 become x 10 and width 70.
    return {r.x + offsets.left, r.y + offsets.bottom, r.width - offsets.left - offsets.right,
            r.height - offsets.bottom - offsets.top};
}

}  // namespace Brisk::SafeArea
