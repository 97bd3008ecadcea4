/*
 * Packs a polygon's settings, corners and size into a key that can be compared and hashed cheaply.
 * Assign copies everything, then calls Rehash, so the stored hash matches the stored fields.
 * Equals starts with that hash and leaves the corner lists, the longest comparison, to the end.
 */
#include "modules/procedural_polygons/MeshKey.h"

#include "modules/procedural_polygons/HashCombine.h"

namespace Brisk::ProceduralPolygons {

MeshKey::MeshKey(const BodySettings& body, const StrokeSettings& stroke, const ShadowSettings& shadow,
                 const VerticesSettings& vertices, const std::vector<Corner>& corners, engine::Vec2 size) {
    Assign(body, stroke, shadow, vertices, corners, size);
}

void MeshKey::Assign(const BodySettings& body, const StrokeSettings& stroke, const ShadowSettings& shadow,
                     const VerticesSettings& vertices, const std::vector<Corner>& corners,
                     engine::Vec2 size) {
    m_body = body.normalizedForKey();
    m_stroke = stroke.normalizedForKey();
    m_shadow = shadow.normalizedForKey();
    m_vertices = vertices;
    m_corners.assign(corners.begin(), corners.end());
    m_size = size;
    m_cornersLength = static_cast<int>(m_corners.size());
    Rehash();
}

void MeshKey::Rehash() {
    std::size_t hash = m_body.Hash() ^ m_stroke.Hash() ^ m_shadow.Hash();
    hash ^= HashOf(m_vertices.m_unitsPerVertexInRounds) ^ HashOf(m_vertices.m_maxVerticesInRound);
    // The shift keeps the two sides apart: without it the equal hashes of a square would XOR to 0,
    // and 100x50 would hash like 50x100.
    hash ^= HashOf(m_size.x) ^ (HashOf(m_size.y) << 2);
    for (const Corner& corner : m_corners) hash ^= corner.Hash();
    m_hashCode = hash;
}

bool MeshKey::Equals(const MeshKey& other) const {
    if (m_hashCode != other.m_hashCode || !NearlyEqual(m_size, other.m_size) ||
        m_cornersLength != other.m_cornersLength)
        return false;
    if (!(m_body == other.m_body) || !(m_stroke == other.m_stroke) || !(m_shadow == other.m_shadow) ||
        !(m_vertices == other.m_vertices))
        return false;
    // Equal lengths were checked above, so the index fits both lists. Order counts here, although
    // XOR gives reordered corners the same hash.
    for (int i = 0; i < m_cornersLength; ++i)
        if (!m_corners[i].Equals(other.m_corners[i])) return false;
    return true;
}

}  // namespace Brisk::ProceduralPolygons
