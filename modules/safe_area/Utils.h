#pragma once
// Reads the platform's safe area and converts it to the units of interface rectangles.
#include <string>
#include <string_view>

#include "engine/platform/Application.h"
#include "modules/safe_area/SafeAreaOffsets.h"

namespace engine {
class Canvas;
class RectTransform;
class Transform;
}  // namespace engine

namespace Brisk::SafeArea {

class Utils {
public:
    // The unsafe insets of the screen, in pixels.
    static SafeAreaOffsets GetSafeAreaOffsets();
    // The same in the local units of transform under rootCanvas (null: as if at scale 1).
    static SafeAreaOffsets GetScaledSafeAreaOffsets(const engine::Canvas* rootCanvas,
                                                    const engine::Transform& transform);
    // "prefix" alone, or "prefix (left, top)" naming the sides that are set.
    static std::string GenerateName(std::string_view prefix, bool left, bool right, bool bottom, bool top);
    // The rectangle's bounds in screen pixels, inset by offsets given in pixels.
    static engine::Rect GetScreenRect(const engine::RectTransform& rect, const SafeAreaOffsets& offsets = {});
};

}  // namespace Brisk::SafeArea
