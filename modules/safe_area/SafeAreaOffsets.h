#pragma once
// Distances from each edge of the screen or of a rectangle, in pixels or canvas units.
#include <string>

#include "engine/core/Math.h"

namespace Brisk::SafeArea {

struct SafeAreaOffsets {
    float left = 0;
    float right = 0;
    float bottom = 0;
    float top = 0;

    // Scaling applies x to left and right, y to bottom and top.
    friend SafeAreaOffsets operator*(const SafeAreaOffsets& o, const engine::Vec2& k) {
        return {o.left * k.x, o.right * k.x, o.bottom * k.y, o.top * k.y};
    }
    friend SafeAreaOffsets operator/(const SafeAreaOffsets& o, const engine::Vec2& k) {
        return {o.left / k.x, o.right / k.x, o.bottom / k.y, o.top / k.y};
    }
    friend SafeAreaOffsets operator+(const SafeAreaOffsets& a, const SafeAreaOffsets& b) {
        return {a.left + b.left, a.right + b.right, a.bottom + b.bottom, a.top + b.top};
    }
    friend SafeAreaOffsets operator-(const SafeAreaOffsets& a, const SafeAreaOffsets& b) {
        return {a.left - b.left, a.right - b.right, a.bottom - b.bottom, a.top - b.top};
    }

    // Every side approximately equal (relative 1e-6, so float noise does not count as a change).
    static bool Equals(const SafeAreaOffsets& x, const SafeAreaOffsets& y);
    // No side is NaN; infinities count as valid.
    bool IsValid() const;
    std::string ToString() const;
};

}  // namespace Brisk::SafeArea
