#pragma once
// Everything that shapes a polygon mesh: the cache key. Disabled parts are normalised away, so
// graphics that differ only in the values of a disabled part share a mesh.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "modules/procedural_polygons/Corner.h"
#include "modules/procedural_polygons/PolygonSettings.h"

namespace Brisk::ProceduralPolygons {

class MeshKey {
public:
    MeshKey() { Rehash(); }
    MeshKey(const BodySettings& body, const StrokeSettings& stroke, const ShadowSettings& shadow,
            const VerticesSettings& vertices, const std::vector<Corner>& corners, engine::Vec2 size);

    // Rebuilds the key in place, reusing its corner storage (no allocation once it has capacity).
    void Assign(const BodySettings& body, const StrokeSettings& stroke, const ShadowSettings& shadow,
                const VerticesSettings& vertices, const std::vector<Corner>& corners, engine::Vec2 size);

    const BodySettings& body() const { return m_body; }
    const StrokeSettings& stroke() const { return m_stroke; }
    const ShadowSettings& shadow() const { return m_shadow; }
    const VerticesSettings& vertices() const { return m_vertices; }
    const std::vector<Corner>& corners() const { return m_corners; }
    engine::Vec2 size() const { return m_size; }
    int cornersLength() const { return m_cornersLength; }
    std::size_t hashCode() const { return m_hashCode; }
    bool strokeConnectedToBody() const { return m_body.hasBody() && m_stroke.hasStroke(); }

    bool Equals(const MeshKey& other) const;
    friend bool operator==(const MeshKey& a, const MeshKey& b) { return a.Equals(b); }

    struct Hash {
        std::size_t operator()(const MeshKey& key) const { return key.m_hashCode; }
    };
    struct EqualityComparer {
        bool operator()(const MeshKey& a, const MeshKey& b) const { return a.Equals(b); }
    };

private:
    void Rehash();

    BodySettings m_body;
    StrokeSettings m_stroke;
    ShadowSettings m_shadow;
    VerticesSettings m_vertices;
    std::vector<Corner> m_corners;
    engine::Vec2 m_size{0.0f};
    int m_cornersLength = 0;
    std::size_t m_hashCode = 0;
};

}  // namespace Brisk::ProceduralPolygons
