#pragma once
// Plane geometry for the camera's comfort rectangle.
#include "engine/core/Math.h"

namespace Game {

class GeometryHelpers {
public:
    GeometryHelpers() = delete;

    // Whether the segments a1-a2 and b1-b2 meet. On a crossing, intersection is that point; on a
    // collinear overlap, the middle of the overlap; otherwise (0, 0).
    static bool SegmentsIntersect(const engine::Vec2& a1, const engine::Vec2& a2, const engine::Vec2& b1,
                                  const engine::Vec2& b2, engine::Vec2& intersection);

    // True when a and b differ by less than 1e-6 of the larger size, or by less than eight times the
    // smallest positive float.
    static bool Approximately(float a, float b);

    // 2D cross product (z of the 3D one).
    static float Cross(const engine::Vec2& a, const engine::Vec2& b) { return a.x * b.y - a.y * b.x; }
};

}  // namespace Game
