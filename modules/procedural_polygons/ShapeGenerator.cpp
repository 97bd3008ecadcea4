/*
 * Turns a list of corners into the closed outline of a convex polygon, replacing each rounded
 * corner with an arc of short segments. CalculateShape first checks that the corners are convex
 * and clockwise, then walks them once, appending an arc through AddArc or a single sharp vertex.
 * GenerateAdditionalVertexData runs last, since normals and texture coordinates depend on the
 * finished ring. The geometry relies throughout on clockwise order with y up, where the left side
 * of an edge faces outwards.
 */
#include "modules/procedural_polygons/ShapeGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/platform/Log.h"

namespace Brisk::ProceduralPolygons {
namespace {

constexpr float kPi = 3.14159274f;

float Length(engine::Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float Dot(engine::Vec2 a, engine::Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
engine::Vec2 Perpendicular(engine::Vec2 v) {
    return {-v.y, v.x};
}

// Zero-length edges give no direction instead of dividing by zero.
engine::Vec2 SafeDivide(engine::Vec2 v, float length) {
    return length > 0.0f ? v / length : engine::Vec2(0.0f);
}

// Checks the turn at each run of three neighbouring points, wrapping at the end. Clockwise turns
// give a positive cross product: (0,0), (0,1), (1,1) gives 1. Mixed signs mean non-convex. Zero
// counts for neither side, so points on a straight edge are allowed and a fully collinear list is
// reported as Convex.
template <class PositionAt>
ConvexStatus CheckConvex(int count, PositionAt positionAt) {
    if (count < 3) return ConvexStatus::NonConvex;
    bool positive = false, negative = false;
    for (int i = 0; i < count; ++i) {
        const float cross = ShapeGenerator::CrossProductLength(positionAt(i), positionAt((i + 1) % count),
                                                               positionAt((i + 2) % count));
        positive = positive || cross > 0.0f;
        negative = negative || cross < 0.0f;
        if (positive && negative) return ConvexStatus::NonConvex;
    }
    return negative ? ConvexStatus::ReversedConvex : ConvexStatus::Convex;
}

// Two neighbouring roundings meet in one point when together they take the whole shared edge; that
// point is then emitted once.
bool RoundingsMeet(float previousTangent, float tangent, float edgeLength) {
    // The small tolerance absorbs float error. On an edge of 100, tangents of 50 and 50 meet,
    // while 50 and 30 leave a straight piece between them.
    return previousTangent > 0.0f && tangent > 0.0f &&
           previousTangent + tangent >= edgeLength * (1.0f - 1e-5f);
}

}  // namespace

ConvexStatus ShapeGenerator::CheckPolygonIsConvex(const std::vector<Corner>& corners, engine::Vec2 rectSize) {
    return CheckConvex(static_cast<int>(corners.size()),
                       [&](int i) { return corners[i].GetPosition(rectSize); });
}

ConvexStatus ShapeGenerator::CheckPolygonIsConvex(const std::vector<const IPositionHolder*>& positions) {
    // Checked up front because the lambda below dereferences each holder.
    for (const IPositionHolder* holder : positions)
        if (!holder) {
            engine::Log::Error(
                "[ProceduralPolygons] convexity check got a missing position; treated as non-convex");
            return ConvexStatus::NonConvex;
        }
    return CheckConvex(static_cast<int>(positions.size()), [&](int i) { return positions[i]->position(); });
}

ConvexStatus ShapeGenerator::CheckPolygonIsConvex(const engine::Vec2* positions, int count) {
    if (!positions) return ConvexStatus::NonConvex;
    return CheckConvex(count, [&](int i) { return positions[i]; });
}

// Includes the closing edge back to vertex 0, so two vertices 10 apart give 20. A count beyond the
// list is cut to its size.
float ShapeGenerator::GetLength(const std::vector<Vertex>& vertices, int count) {
    count = std::min(count, static_cast<int>(vertices.size()));
    if (count < 2) return 0.0f;
    float length = 0.0f;
    for (int i = 0; i + 1 < count; ++i) length += Length(vertices[i + 1].position - vertices[i].position);
    return length + Length(vertices[0].position - vertices[count - 1].position);
}

int ShapeGenerator::ArcSegments(float arcDegrees, float radius, float unitsPerVertexInRounds,
                                int maxVerticesInRound) {
    constexpr int kMinSegments = 4;
    // Arc length divided by the wanted spacing. For 90 degrees, radius 20 and 2 units per vertex
    // this is about 15.7, giving 16 segments, or 10 with a maximum of 10. A spacing of zero gives
    // infinity or NaN, which the next check catches.
    const float raw = arcDegrees * kDeg2Rad * radius / unitsPerVertexInRounds;
    if (!std::isfinite(raw)) return kMinSegments;
    // Halves round to the even integer (the default rounding mode).
    const float rounded = std::nearbyint(raw);
    if (rounded < static_cast<float>(kMinSegments)) return kMinSegments;
    // A maximum below one would divide the arc by zero.
    const int maximum = std::max(1, maxVerticesInRound);
    // Compared as floats before the cast, since converting a float too large for int is undefined
    // behaviour.
    if (rounded > static_cast<float>(maximum)) return maximum;
    return static_cast<int>(rounded);
}

void ShapeGenerator::AddArc(std::vector<Vertex>& vertices, float vertexAngle, engine::Vec2 normal,
                            engine::Vec2 position, float radius, bool previousArkIsFull, bool nextArkIsFull,
                            float unitsPerVertexInRounds, int maxVerticesInRound, engine::Color color) {
    // The arc turns by whatever the corner lacks to a straight line: a 60 degree corner needs a
    // 120 degree arc.
    const float arcDegrees = 180.0f - vertexAngle * kRad2Deg;
    const int segments = ArcSegments(arcDegrees, radius, unitsPerVertexInRounds, maxVerticesInRound);

    float normalDegrees = 0.0f;
    if (const float length = Length(normal); length >= 1e-15f) {
        // acos only yields 0 to 180 degrees, so the sign of y picks the lower half. The clamp
        // keeps rounding error from producing NaN.
        normalDegrees = std::acos(std::clamp(normal.x / length, -1.0f, 1.0f)) * kRad2Deg;
        if (normal.y < 0.0f) normalDegrees = -normalDegrees;
    }
    // Centred on the direction from the centre towards the corner, turning clockwise.
    const float startDegrees = normalDegrees + 180.0f + arcDegrees * 0.5f;
    const float stepDegrees = -arcDegrees / static_cast<float>(segments);
    for (int i = 0; i <= segments; ++i) {
        // A point shared with a neighbouring full rounding is left to that neighbour's arc;
        // emitting it twice would create a zero-length edge.
        if (i == 0 && previousArkIsFull) continue;
        if (i == segments && nextArkIsFull) break;
        const float angle = (startDegrees + stepDegrees * static_cast<float>(i)) * kDeg2Rad;
        Vertex vertex;
        vertex.position = position + radius * engine::Vec2(std::cos(angle), std::sin(angle));
        vertex.color = color;
        vertex.uv = vertex.normal = engine::Vec2(0.0f);
        vertices.push_back(vertex);
    }
}

bool ShapeGenerator::CalculateShape(std::vector<Vertex>& vertices, const std::vector<Corner>& corners,
                                    engine::Vec2 size, bool tiledUv, float unitsPerVertexInRounds,
                                    int maxVerticesInRound, std::string* error) {
    vertices.clear();
    const ConvexStatus status = CheckPolygonIsConvex(corners, size);
    if (status == ConvexStatus::NonConvex) return true;
    if (status == ConvexStatus::ReversedConvex) {
        if (error) *error = kReversedOrderError;
        return false;
    }
    if (maxVerticesInRound < 1)
        engine::Log::Warning(
            fmt::format("[ProceduralPolygons] maxVerticesInRound {} is below 1; roundings use 1 segment",
                        maxVerticesInRound));

    // The convexity check has already rejected fewer than three corners, so the wrapped indices
    // below, down to k - 2 + n, stay non-negative.
    const int n = static_cast<int>(corners.size());
    bool previousFull = false, firstFull = false;
    float previousTangent = 0.0f, firstTangent = 0.0f;
    for (int k = 0; k < n; ++k) {
        // The corner rounded in this step is the previous one, so the outline starts at the last corner.
        const Corner& corner = corners[(k - 1 + n) % n];
        const engine::Vec2 p0 = corners[(k - 2 + n) % n].GetPosition(size);
        const engine::Vec2 p1 = corner.GetPosition(size);
        const engine::Vec2 p2 = corners[k].GetPosition(size);
        const engine::Vec2 a = p1 - p0, b = p2 - p1;
        const float lengthA = Length(a), lengthB = Length(b);

        // The sum of both edges' outward normals points out of the corner along its bisector. It
        // is zeroed when the normals cancel, as when an edge folds straight back.
        engine::Vec2 bisector = SafeDivide(Perpendicular(a), lengthA) + SafeDivide(Perpendicular(b), lengthB);
        const float bisectorLength = Length(bisector);
        bisector = bisectorLength > 1e-5f ? bisector / bisectorLength : engine::Vec2(0.0f);

        // Interior angle of the corner: perpendicular edges give 90 degrees, edges running
        // straight on give 180. It stays 0 when an edge has almost no length.
        float angle = 0.0f;
        if (lengthA * lengthB >= 1e-15f) {
            const float cosine = std::clamp(-Dot(a, b) / (lengthA * lengthB), -1.0f, 1.0f);
            angle = std::acos(cosine) * kRad2Deg * kDeg2Rad;
        }
        // A rounding may take at most half of the shorter edge, so neighbours cannot overlap. With
        // edges of 100 and 60 the limit is 30: a percent value of 0.5 gives 15, and an absolute
        // value of 40 is cut to 30.
        const float halfEdge = std::min(lengthA, lengthB) * 0.5f;
        const float requested = corner.isPercentValue ? corner.value * halfEdge : corner.value;
        if (requested < 0.0f)
            engine::Log::Warning(
                fmt::format("[ProceduralPolygons] corner {} has a negative rounding {}; it is drawn sharp",
                            (k - 1 + n) % n, corner.value));
        // A nearly straight corner is left sharp, because tan of half its angle would grow without
        // bound and so would the radius.
        const float tangent =
            std::abs(angle * 0.5f - kPi * 0.5f) <= 0.001f ? 0.0f : std::min(requested, halfEdge);

        if (tangent > 0.0f) {
            // Full refers to the shorter edge, which need not be the shared one, so the shared
            // length is tested too. In a 100 by 60 rectangle with full roundings of 30, arcs meet
            // on the 60 edges but not on the 100 edges.
            const bool full = halfEdge <= tangent;
            const bool joinsPrevious =
                previousFull && full && RoundingsMeet(previousTangent, tangent, lengthA);
            // The first arc emitted its start point without knowing about the last corner, so the
            // last arc drops its end point if the two coincide.
            const bool joinsFirst =
                k == n - 1 && firstFull && full && RoundingsMeet(tangent, firstTangent, lengthB);
            const float halfAngle = angle * 0.5f;
            // For a right angle and a tangent length of 10, the centre lies 14.14 inside the
            // corner and the radius is 10, so the arc touches both edges 10 away from it.
            const engine::Vec2 centre = p1 - bisector * (tangent / std::cos(halfAngle));
            const float radius = tangent * std::tan(halfAngle);
            AddArc(vertices, angle, -bisector, centre, radius, joinsPrevious, joinsFirst,
                   unitsPerVertexInRounds, maxVerticesInRound, corner.color);
            if (k == 0) {
                firstFull = full;
                firstTangent = tangent;
            }
            previousFull = full;
            previousTangent = tangent;
        } else {
            Vertex vertex;
            vertex.position = p1;
            vertex.color = corner.color;
            vertices.push_back(vertex);
            // A sharp corner shares no point with the next arc, which must then emit its own
            // start.
            previousFull = false;
            previousTangent = 0.0f;
        }
    }
    GenerateAdditionalVertexData(vertices, size, tiledUv);
    return true;
}

void ShapeGenerator::GenerateAdditionalVertexData(std::vector<Vertex>& vertices, engine::Vec2 size,
                                                  bool tiledUv) {
    const int n = static_cast<int>(vertices.size());
    if (n == 0) return;
    // Direction of the closing edge, so vertex 0 is treated like the others.
    engine::Vec2 incoming = vertices[0].position - vertices[n - 1].position;
    {
        const float length = Length(incoming);
        incoming = length >= 1e-5f ? incoming / length : engine::Vec2(0.0f);
    }
    float uvScale = 1.0f;
    if (tiledUv) {
        // Measured before the seam vertex is appended; u then runs with the distance walked. With
        // a perimeter of 400, a vertex 100 along the outline gets 0.25.
        const float perimeter = GetLength(vertices, n);
        uvScale = perimeter > 0.0f ? 1.0f / perimeter : 1.0f;
    }
    float distance = 0.0f;
    for (int i = 0; i < n; ++i) {
        Vertex& v = vertices[i];
        const engine::Vec2 toNext = vertices[(i + 1) % n].position - v.position;
        const float edgeLength = Length(toNext);
        const engine::Vec2 outgoing = SafeDivide(toNext, edgeLength);
        // On a clockwise outline this difference points outwards: going up and then right gives
        // (-1, 1). On a straight run it vanishes, and the left side of the edge is used instead.
        const engine::Vec2 turn = incoming - outgoing;
        const float turnSqr = Dot(turn, turn);
        if (turnSqr > std::numeric_limits<float>::denorm_min())
            v.normal = turn / std::sqrt(turnSqr);
        else
            v.normal = Perpendicular(outgoing);
        if (tiledUv) {
            v.uv = {distance * uvScale, 0.0f};
        } else {
            // A zero-sized rectangle maps to the texture's centre instead of dividing by zero.
            v.uv = {size.x != 0.0f ? v.position.x / size.x + 0.5f : 0.5f,
                    size.y != 0.0f ? v.position.y / size.y + 0.5f : 0.5f};
        }
        // A turn of 60 degrees gives 0.5.
        v.deviationRatio = 1.0f - std::abs(Dot(incoming, outgoing));
        incoming = outgoing;
        distance += edgeLength;
    }
    if (tiledUv) {
        // Vertex 0 already has u = 0, so the closing edge needs a copy with u = 1; without it the
        // texture would run backwards along that edge. The list is then one longer than the ring.
        Vertex seam = vertices[0];
        seam.uv.x = 1.0f;
        vertices.push_back(seam);
    }
}

}  // namespace Brisk::ProceduralPolygons
