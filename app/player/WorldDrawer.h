#pragma once
// Draws the world through SDL: clears to the camera's background and submits the shared world mesh
// (back to front, opaque runs without blending).
//
// The ground layer (background, water, island, plots, lawns, lines on the ground) covers the whole
// screen and barely changes, yet is the most costly to fill in software: it is kept as a picture
// on the renderer and drawn again only when it changes (the camera moved, something on the ground
// changed), which the drawer sees by comparing this frame's ground triangles with the kept ones.
#include <SDL_render.h>

#include <cstdint>
#include <vector>

#include "app/drawing/WorldMesh.h"

namespace App {

class WorldDrawer {
public:
    static constexpr float kGroundHeight = WorldMesh::kGroundHeight;
    using Counts = WorldMesh::Counts;
    using Lighting = WorldMesh::Lighting;

    void Draw(SDL_Renderer* renderer, int width, int height);
    const Counts& lastCounts() const { return m_mesh.lastCounts(); }
    // How many times the kept ground picture was drawn (steady frames add none).
    int64_t groundRedraws() const { return m_groundRedraws; }

    static Lighting CurrentLighting() { return WorldMesh::CurrentLighting(); }
    static engine::Color Shade(const engine::Color& base, const engine::Vec3& normal,
                               const Lighting& lighting) {
        return WorldMesh::Shade(base, normal, lighting);
    }

private:
    bool GroundUnchanged(const DrawList& list, const DrawColor& clear) const;
    void KeepGround(const DrawList& list, const DrawColor& clear);

    WorldMesh m_mesh;
    // What the kept picture shows.
    uint64_t m_layerGeneration = 0;
    int m_layerWidth = 0, m_layerHeight = 0;
    DrawColor m_groundClear{};
    std::vector<DrawVertex> m_groundVertices;
    std::vector<int> m_groundIndices;
    std::vector<DrawCommand> m_groundCommands;
    int64_t m_groundRedraws = 0;
};

}  // namespace App
