/*
 * Converts float colours to bytes and copies a finished mesh, optionally shifted, into buffers
 * that are reused.
 */
#include "modules/procedural_polygons/CustomVertexHelper.h"

#include <algorithm>
#include <cmath>

namespace Brisk::ProceduralPolygons {
namespace {

uint8_t ToByte(float channel) {
    // NaN maps to 0 rather than to an undefined conversion.
    const float clamped = std::isnan(channel) ? 0.0f : std::clamp(channel, 0.0f, 1.0f);
    // A channel of 0.5 gives 127.5, which rounds to the even 128 in the default rounding mode.
    return static_cast<uint8_t>(std::nearbyint(clamped * 255.0f));
}

}  // namespace

Color32 ToColor32(const engine::Color& color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

void CustomVertexHelper::CopyFrom(const CustomVertexHelper& other, engine::Vec2 shift) {
    m_vertices.assign(other.m_vertices.begin(), other.m_vertices.end());
    if (shift.x != 0.0f || shift.y != 0.0f)
        for (UIVertex& v : m_vertices) v.position += shift;
    // Indices refer to vertex order, which the shift leaves alone, so they copy unchanged.
    m_indices.assign(other.m_indices.begin(), other.m_indices.end());
}

}  // namespace Brisk::ProceduralPolygons
