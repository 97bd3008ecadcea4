#pragma once
// The world as the main camera sees it, as triangles for any front-end: mesh shapes flat-shaded by
// the first light plus the ambient colour, lines as quads, particles as small discs. There is no
// depth buffer, so things are listed back to front: flat shapes and lines lying on the ground first
// (lowest first), then every other primitive, line segment and particle by its depth from the
// camera. Runs of opaque items are marked so a front-end can draw them without blending.
//
// The flat parts of a shape that is moving (a house model growing in its upgrade, a car) leave the
// ground layer while it moves and for a moment after: they are painted right after it, lowest
// first, under everything standing. A front-end that keeps the ground layer as a picture keeps it
// while they move.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/drawing/DrawList.h"
#include "engine/core/Math.h"

namespace engine {
struct Bounds;
class Camera;
class LineRenderer;
class MeshShape;
struct MeshPrimitive;
}  // namespace engine

namespace App {

class WorldMesh {
public:
    // Flat things up to this height count as lying on the ground.
    static constexpr float kGroundHeight = 0.1f;
    // Builds a shape must stay still for before its flat parts go back to the ground layer.
    static constexpr uint32_t kSettleFrames = 30;

    struct Counts {
        int primitives = 0;
        int lineSegments = 0;
        int particles = 0;
        int triangles = 0;
        int culledShapes = 0;  // skipped whole: their bounds are off screen
    };

    // Lists what a width x height screen shows now; the list stays valid until the next Build.
    const DrawList& Build(int width, int height);
    // The camera's background (RenderSettings' without a main camera), to clear the screen with.
    engine::Color clearColor() const { return m_clear; }
    const DrawList& list() const { return m_list; }
    const Counts& lastCounts() const { return m_counts; }
    // The ground layer, painted first: the first groundCommandCount() commands, which use the first
    // groundVertexCount() vertices only. A front-end may keep it as a picture while these stay equal
    // (the camera still, nothing on the ground changed).
    size_t groundCommandCount() const { return m_groundCommands; }
    size_t groundVertexCount() const { return m_groundVertices; }
    // Each primitive or line of the ground layer, in painting order: where its vertices and
    // indices lie in the list. A front-end that keeps the layer can tell from them which parts of
    // the screen a change of the ground touches.
    struct Span {
        uint32_t firstVertex = 0, vertexCount = 0;
        uint32_t firstIndex = 0, indexCount = 0;
    };
    const std::vector<Span>& groundSpans() const { return m_groundSpans; }

    struct Lighting {
        engine::Vec3 towardsLight{0, 1, 0};  // unit
        engine::Color light{1, 1, 1, 1};     // colour times intensity
        engine::Color ambient{0.5f, 0.5f, 0.5f, 1};
        bool lit = false;  // false: no light, colours are drawn as they are
    };
    // The first enabled light and the ambient colour of the render settings.
    static Lighting CurrentLighting();
    // base × (ambient + light × max(0, n · towards light)), each channel at most 1.
    static engine::Color Shade(const engine::Color& base, const engine::Vec3& normal,
                               const Lighting& lighting);

private:
    struct View {
        engine::Vec3 position{0};
        engine::Quat inverseRotation{1, 0, 0, 0};
        engine::Vec3 forward{0, 0, 1};
        engine::Vec2 half{1};
        float width = 1, height = 1;
        float nearPlane = 0, farPlane = 1000;
        float pixelsPerUnit = 1;
        // x, y in screen pixels (top-left origin), z the depth in world units.
        engine::Vec3 Project(const engine::Vec3& world) const;
    };
    // Painting order: the ground layer, the flat parts of moving shapes, everything standing.
    enum Layer : uint8_t { kGround = 0, kMovingGround = 1, kStanding = 2 };
    struct Item {
        float key = 0;  // the two ground layers: height (ascending); standing: depth (descending)
        Layer layer = kStanding;
        bool opaque = true;
        uint32_t order = 0;
        uint32_t firstVertex = 0, vertexCount = 0;
        uint32_t firstIndex = 0, indexCount = 0;
    };

    bool OutOfView(const engine::Bounds& bounds) const;
    void AddShape(const engine::MeshShape& shape);
    // Whether the shape's world pose changed in the last kSettleFrames builds.
    bool Moving(const engine::MeshShape& shape);
    void AddPrimitive(const engine::MeshPrimitive& primitive, const engine::Vec3& position,
                      const engine::Quat& rotation, const engine::Vec3& scale, bool moving);
    void AddLine(const engine::LineRenderer& line);
    void AddParticles();
    void AddPolygon(const int* corners, int count, const engine::Vec3& solidCentre, bool solid,
                    const engine::Color& color);
    void AddSegment(engine::Vec2 a, engine::Vec2 b, float halfWidthA, float halfWidthB,
                    const engine::Color& ca, const engine::Color& cb);
    void AddDisc(engine::Vec2 centre, float radius, const engine::Color& color, int sides);
    void BeginItem(float key, Layer layer);
    void EndItem();
    DrawColor Finish(engine::Color color, float depth) const;
    void Emit();

    View m_view;
    Lighting m_lighting;
    Counts m_counts;
    // Per-frame buffers, kept between frames so steady frames do not allocate.
    std::vector<engine::Vec3> m_world;      // the current primitive's corners
    std::vector<engine::Vec3> m_projected;  // and where they land on screen
    std::vector<DrawVertex> m_stageVertices;
    std::vector<int> m_stageIndices;
    std::vector<Item> m_items;
    DrawList m_list;
    engine::Color m_clear{0, 0, 0, 1};
    std::vector<float> m_lengths;
    size_t m_groundCommands = 0;
    size_t m_groundVertices = 0;
    std::vector<Span> m_groundSpans;
    // The world pose each shape with flat parts had when last seen, and when it last changed; shapes
    // not seen for a while are forgotten.
    struct Motion {
        uint32_t worldVersion = 0;
        uint32_t changedAt = 0;
        uint32_t seenAt = 0;
    };
    std::unordered_map<const engine::MeshShape*, Motion> m_motion;
    uint32_t m_build = 0;
    Item m_current;
    float m_currentDepth = 0;
};

}  // namespace App
