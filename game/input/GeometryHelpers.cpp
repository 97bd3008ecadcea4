/*
 * Solves a1 + r * t = b1 + s * u with cross products, after setting apart the inputs that would
 * divide by zero: first an a of no length, then parallel directions.
 */
#include "game/input/GeometryHelpers.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

namespace Game {

bool GeometryHelpers::Approximately(float a, float b) {
    // Against 0 the relative part cannot win, so only sizes below about 1.1e-44 count as zero.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

bool GeometryHelpers::SegmentsIntersect(const engine::Vec2& a1, const engine::Vec2& a2,
                                        const engine::Vec2& b1, const engine::Vec2& b2,
                                        engine::Vec2& intersection) {
    intersection = engine::Vec2(0.0f);
    const engine::Vec2 r = a2 - a1;
    const engine::Vec2 s = b2 - b1;
    const engine::Vec2 q = b1 - a1;
    const float rxs = Cross(r, s);
    const float qxr = Cross(q, r);
    const float rr = glm::dot(r, r);

    if (Approximately(rr, 0.0f)) {
        // A point for a: it meets b only when it lies on b (projecting onto a would divide by zero).
        const float ss = glm::dot(s, s);
        if (Approximately(ss, 0.0f)) {
            if (!Approximately(glm::dot(q, q), 0.0f)) return false;
        } else {
            // Where a1 lies along b: 0 at b1, 1 at b2.
            const float along = glm::dot(-q, s) / ss;
            if (!Approximately(Cross(q, s), 0.0f) || along < 0.0f || along > 1.0f) return false;
        }
        intersection = a1;
        return true;
    }

    if (Approximately(rxs, 0.0f)) {
        if (!Approximately(qxr, 0.0f)) return false;  // parallel, apart
        const float t0 = glm::dot(q, r) / rr;
        // a from (0, 0) to (4, 0) and b from (2, 0) to (6, 0) give t0 = 0.5 and t1 = 1.5, cut to
        // 0.5..1, so the middle is (3, 0). An s pointing against r makes t1 the smaller, hence the
        // min and max below.
        const float t1 = t0 + glm::dot(s, r) / rr;
        const float low = std::max(std::min(t0, t1), 0.0f);
        const float high = std::min(std::max(t0, t1), 1.0f);
        if (low > high) return false;
        intersection = a1 + r * ((low + high) * 0.5f);
        return true;
    }

    const float u = qxr / rxs;
    const float t = Cross(q, s) / rxs;
    if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f) {
        intersection = a1 + r * t;
        return true;
    }
    return false;
}

}  // namespace Game
