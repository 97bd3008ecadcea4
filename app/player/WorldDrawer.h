#pragma once
// Draws the world through SDL: clears to the camera's background and submits the shared world mesh
// (back to front, opaque runs without blending).
//
// The ground layer (background, water, island, plots, lawns, lines on the ground) covers the whole
// screen and barely changes, yet is the most costly to fill in software: it is kept as a picture
// on the renderer and drawn again only when it changes (the camera moved, something on the ground
// changed), which the drawer sees by comparing this frame's ground triangles with the kept ones.
// When only some pieces of the ground changed (a plot built, a lawn swapped), only the screen
// boxes they cover, before and after, are painted again, clipped; the rest of the picture stays.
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
    // Of those, how many painted only the boxes the changed pieces cover.
    int64_t groundPartialRedraws() const { return m_groundPartialRedraws; }

    static Lighting CurrentLighting() { return WorldMesh::CurrentLighting(); }
    static engine::Color Shade(const engine::Color& base, const engine::Vec3& normal,
                               const Lighting& lighting) {
        return WorldMesh::Shade(base, normal, lighting);
    }

private:
    // One primitive or line of the ground: what it draws, and the pixels it may touch.
    struct Piece {
        uint64_t hash = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
    };
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int64_t Area() const { return int64_t{x1 - x0} * (y1 - y0); }
    };
    static constexpr int kMaxBoxes = 4;

    bool GroundUnchanged(const DrawList& list, const DrawColor& clear) const;
    void KeepGround(const DrawList& list, const DrawColor& clear);
    void MeasurePieces(const DrawList& list, int width, int height);
    // The boxes to paint again so the kept picture shows this frame's ground; false when the
    // change is too wide or reorders pieces, and the whole layer is to be painted.
    bool ChangedBoxes(int width, int height);
    void AddBox(const Piece& piece);

    WorldMesh m_mesh;
    // What the kept picture shows.
    uint64_t m_layerGeneration = 0;
    int m_layerWidth = 0, m_layerHeight = 0;
    DrawColor m_groundClear{};
    std::vector<DrawVertex> m_groundVertices;
    std::vector<int> m_groundIndices;
    std::vector<DrawCommand> m_groundCommands;
    int64_t m_groundRedraws = 0;
    int64_t m_groundPartialRedraws = 0;
    // The kept picture's pieces in painting order, this frame's, and scratch for comparing them.
    std::vector<Piece> m_keptPieces, m_pieces;
    std::vector<uint32_t> m_keptOrder, m_order;
    std::vector<uint8_t> m_keptMatched, m_matched;
    Box m_boxes[kMaxBoxes];
    int m_boxCount = 0;
};

}  // namespace App
