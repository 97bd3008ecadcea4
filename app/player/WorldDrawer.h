#pragma once
// Draws the world through SDL: clears to the camera's background and submits the shared world mesh
// (back to front, opaque runs without blending).
#include <SDL_render.h>

#include "app/drawing/WorldMesh.h"

namespace App {

class WorldDrawer {
public:
    static constexpr float kGroundHeight = WorldMesh::kGroundHeight;
    using Counts = WorldMesh::Counts;
    using Lighting = WorldMesh::Lighting;

    void Draw(SDL_Renderer* renderer, int width, int height);
    const Counts& lastCounts() const { return m_mesh.lastCounts(); }

    static Lighting CurrentLighting() { return WorldMesh::CurrentLighting(); }
    static engine::Color Shade(const engine::Color& base, const engine::Vec3& normal,
                               const Lighting& lighting) {
        return WorldMesh::Shade(base, normal, lighting);
    }

private:
    WorldMesh m_mesh;
};

}  // namespace App
