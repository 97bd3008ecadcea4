#pragma once
// A finished interface mesh: vertices with position, 8-bit colour and one texture coordinate, and
// triangles as 32-bit indices. The vertex layout matches SDL_Vertex (two floats, four bytes, two
// floats), so a front-end can hand vertices() to SDL_RenderGeometry as they are.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Brisk::ProceduralPolygons {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

// Clamps to 0..1 and rounds halves to the even integer.
Color32 ToColor32(const engine::Color& color);

struct UIVertex {
    engine::Vec2 position{0.0f};
    Color32 color;
    engine::Vec2 uv0{0.0f};
};

class CustomVertexHelper {
public:
    void AddVert(engine::Vec2 position, Color32 color, engine::Vec2 uv0) {
        m_vertices.push_back({position, color, uv0});
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        m_indices.push_back(a);
        m_indices.push_back(b);
        m_indices.push_back(c);
    }
    // Empties both lists and keeps their storage.
    void Clear() {
        m_vertices.clear();
        m_indices.clear();
    }
    // Replaces the contents with a copy of other's, each vertex moved by shift; reuses storage.
    void CopyFrom(const CustomVertexHelper& other, engine::Vec2 shift = engine::Vec2(0.0f));

    const std::vector<UIVertex>& vertices() const { return m_vertices; }
    const std::vector<uint32_t>& indices() const { return m_indices; }
    int vertexCount() const { return static_cast<int>(m_vertices.size()); }
    int triangleCount() const { return static_cast<int>(m_indices.size() / 3); }

private:
    std::vector<UIVertex> m_vertices;
    std::vector<uint32_t> m_indices;
};

}  // namespace Brisk::ProceduralPolygons
