/*
 * Builds hashes and tolerant comparisons for vectors and colours. HashOf hashes each float and
 * folds it in with HashCombine, while NearlyEqual compares a squared distance with one shared
 * limit.
 */
#pragma once
// Hash helpers shared by the settings records, corners and mesh keys.
#include <cstddef>
#include <functional>

#include "engine/core/Math.h"

namespace Brisk::ProceduralPolygons {

inline void HashCombine(std::size_t& seed, std::size_t value) {
    // The old seed is shifted and mixed in, so order counts: (1,2) and (2,1) normally hash
    // differently.
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

template <class T>
std::size_t HashOf(const T& value) {
    return std::hash<T>{}(value);
}

inline std::size_t HashOf(const engine::Vec2& v) {
    std::size_t seed = HashOf(v.x);
    HashCombine(seed, HashOf(v.y));
    return seed;
}

inline std::size_t HashOf(const engine::Color& c) {
    std::size_t seed = HashOf(c.r);
    HashCombine(seed, HashOf(c.g));
    HashCombine(seed, HashOf(c.b));
    HashCombine(seed, HashOf(c.a));
    return seed;
}

// Tolerances used by the equality of corners, settings and keys.
inline constexpr float kSqrEpsilon = 9.9999994e-11f;

inline float SqrDistance(const engine::Vec2& a, const engine::Vec2& b) {
    const engine::Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

inline float SqrDistance(const engine::Color& a, const engine::Color& b) {
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}

// Comparing squares avoids a root: a gap of 0.000005 gives 2.5e-11 and passes, 0.00002 gives 4e-10
// and fails. A NaN component makes the result false.
inline bool NearlyEqual(const engine::Vec2& a, const engine::Vec2& b) {
    return SqrDistance(a, b) < kSqrEpsilon;
}
inline bool NearlyEqual(const engine::Color& a, const engine::Color& b) {
    return SqrDistance(a, b) < kSqrEpsilon;
}

}  // namespace Brisk::ProceduralPolygons
