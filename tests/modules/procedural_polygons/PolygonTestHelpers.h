/*
 * Supplies polygon tests with common inputs: the default four corners with one rounding applied, a
 * cache key of default settings, and a winding measure for mesh triangles.
 */
#pragma once
// Small builders shared by the polygon tests.
#include <cmath>
#include <vector>

#include "modules/procedural_polygons/Corner.h"
#include "modules/procedural_polygons/CustomVertexHelper.h"
#include "modules/procedural_polygons/MeshKey.h"
#include "modules/procedural_polygons/ProceduralPolygon.h"

namespace polygon_test {

using namespace Brisk::ProceduralPolygons;

inline std::vector<Corner> RectCorners(float value = 0.0f, bool percent = false) {
    // Only the rounding is overwritten, so the list keeps its clockwise order from bottom-left;
    // the shape code rejects the reverse order.
    std::vector<Corner> corners = ProceduralPolygon::defaultCorners();
    for (Corner& c : corners) {
        c.value = value;
        c.isPercentValue = percent;
    }
    return corners;
}

inline MeshKey DefaultKey(engine::Vec2 size = {100.0f, 100.0f}) {
    return MeshKey(BodySettings::DefaultValues(), StrokeSettings::DefaultValues(),
                   ShadowSettings::DefaultValues(), VerticesSettings::DefaultValues(), RectCorners(), size);
}

// Twice the signed area: negative for clockwise triangles in the y-up plane.
inline float SignedArea(const CustomVertexHelper& mesh, int triangle) {
    const auto& v = mesh.vertices();
    const auto& i = mesh.indices();
    const engine::Vec2 a = v[i[3 * triangle]].position, b = v[i[3 * triangle + 1]].position,
                       c = v[i[3 * triangle + 2]].position;
    // Cross product of the two edges leaving a: for (0,0), (0,1), (1,0) it gives 0 * 0 - 1 * 1 =
    // -1, so clockwise.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

}  // namespace polygon_test
