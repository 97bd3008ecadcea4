#pragma once
// Outline of a rounded convex polygon: an ordered ring of vertices with outward normals, texture
// coordinates, how sharply the outline turns and colours. Coordinates are centred on the
// rectangle, y up.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "modules/procedural_polygons/Corner.h"

namespace Brisk::ProceduralPolygons {

struct Vertex {
    engine::Vec2 position{0.0f};
    // Unit vector out of the polygon.
    engine::Vec2 normal{0.0f};
    engine::Vec2 uv{0.0f};
    // 0 where the outline runs straight through, 1 where it turns by a right angle.
    float deviationRatio = 0.0f;
    engine::Color color{1, 1, 1, 1};
};

enum class ConvexStatus : int32_t {
    NonConvex = 0,
    Convex = 1,          // clockwise in the y-up plane: the expected order
    ReversedConvex = 2,  // counter-clockwise
};

// Anything with a position can be tested for convexity.
class IPositionHolder {
public:
    virtual ~IPositionHolder() = default;
    virtual engine::Vec2 position() const = 0;
};

class ShapeGenerator {
public:
    static constexpr float kRad2Deg = 57.29578f;
    static constexpr float kDeg2Rad = 0.017453292f;
    static constexpr const char* kReversedOrderError = "Incorrect vertices ordering in convex polygon";

    // Fills vertices (cleared first) with the outline. A non-convex list gives an empty outline and
    // true; a counter-clockwise list gives an empty outline, false and the reason in error.
    static bool CalculateShape(std::vector<Vertex>& vertices, const std::vector<Corner>& corners,
                               engine::Vec2 size, bool tiledUv, float unitsPerVertexInRounds,
                               int maxVerticesInRound, std::string* error = nullptr);

    static ConvexStatus CheckPolygonIsConvex(const std::vector<Corner>& corners, engine::Vec2 rectSize);
    static ConvexStatus CheckPolygonIsConvex(const std::vector<const IPositionHolder*>& positions);
    static ConvexStatus CheckPolygonIsConvex(const engine::Vec2* positions, int count);

    static float CrossProductLength(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c) {
        return (a.x - b.x) * (c.y - b.y) - (a.y - b.y) * (c.x - b.x);
    }

    // Length of the closed outline through the first count vertices.
    static float GetLength(const std::vector<Vertex>& vertices, int count);

    // Appends the points of one rounding (see CalculateShape for the arguments' meaning).
    static void AddArc(std::vector<Vertex>& vertices, float vertexAngle, engine::Vec2 normal,
                       engine::Vec2 position, float radius, bool previousArkIsFull, bool nextArkIsFull,
                       float unitsPerVertexInRounds, int maxVerticesInRound, engine::Color color);

    // Segment count of an arc of arcDegrees with this radius.
    static int ArcSegments(float arcDegrees, float radius, float unitsPerVertexInRounds,
                           int maxVerticesInRound);

    // Normals, texture coordinates and deviation; with tiledUv appends the seam copy of vertex 0.
    static void GenerateAdditionalVertexData(std::vector<Vertex>& vertices, engine::Vec2 size, bool tiledUv);
};

}  // namespace Brisk::ProceduralPolygons
