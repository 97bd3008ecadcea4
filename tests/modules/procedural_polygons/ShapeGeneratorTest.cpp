/*
 * Checks the outline calculation on its own, without an engine or a cache. A corner list is first
 * classed by its turning direction; a clockwise convex one is then walked from its last corner,
 * giving points with normals, texture coordinates and colours, where rounded corners become arcs.
 * Reversed lists are an error, while lists that form no convex polygon give an empty outline and
 * still succeed. The remaining tests pin down how many points an arc gets, how neighbouring arcs
 * share points, and how degenerate input is handled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "modules/procedural_polygons/ShapeGenerator.h"
#include "tests/modules/procedural_polygons/PolygonTestHelpers.h"

namespace {

using namespace Brisk::ProceduralPolygons;
using polygon_test::RectCorners;

// Centred on the origin, so the sides lie at plus and minus 50.
constexpr engine::Vec2 kSquare{100.0f, 100.0f};

Corner At(engine::Vec2 anchor, engine::Vec2 offset = {0, 0}) {
    return Corner::Create(offset, anchor, 0.0f, false, {1, 1, 1, 1});
}

// The smallest position holder, used to reach the convexity check that takes pointers instead of
// corners.
struct Point final : IPositionHolder {
    explicit Point(engine::Vec2 p) : p(p) {}
    engine::Vec2 position() const override { return p; }
    engine::Vec2 p;
};

TEST(ShapeGeneratorTest, ConvexityOfCornerLists) {
    const std::vector<Corner> rect = RectCorners();
    std::vector<Corner> reversed(rect.rbegin(), rect.rend());
    // An arrow: the middle of the right side pushed inwards.
    std::vector<Corner> concave = rect;
    // Anchor (0.5, 0.5) is the centre, so this corner sits at (20, 0), 30 units inside the right
    // side. Index 3 puts it between top-right and bottom-right.
    concave.insert(concave.begin() + 3, At({0.5f, 0.5f}, {20.0f, 0.0f}));
    // Points on one line turn neither way. With no turn against the clockwise order, the list
    // counts as convex.
    const std::vector<Corner> line = {At({0, 0}), At({0.5f, 0.5f}), At({1, 1})};
    struct Case {
        const char* name;
        std::vector<Corner> corners;
        ConvexStatus expected;
    };
    const Case cases[] = {
        {"clockwise rectangle", rect, ConvexStatus::Convex},
        {"counter-clockwise rectangle", reversed, ConvexStatus::ReversedConvex},
        {"two corners", {rect[0], rect[1]}, ConvexStatus::NonConvex},
        {"no corners", {}, ConvexStatus::NonConvex},
        {"concave", concave, ConvexStatus::NonConvex},
        {"all collinear", line, ConvexStatus::Convex},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapeGenerator::CheckPolygonIsConvex(c.corners, kSquare), c.expected) << c.name;

    const Point a({-1, -1}), b({-1, 1}), c({1, 1}), d({1, -1});
    EXPECT_EQ(ShapeGenerator::CheckPolygonIsConvex(std::vector<const IPositionHolder*>{&a, &b, &c, &d}),
              ConvexStatus::Convex);
    EXPECT_EQ(ShapeGenerator::CheckPolygonIsConvex(std::vector<const IPositionHolder*>{&d, &c, &b, &a}),
              ConvexStatus::ReversedConvex);
    // A null entry makes the list non-convex instead of being dereferenced.
    EXPECT_EQ(ShapeGenerator::CheckPolygonIsConvex(std::vector<const IPositionHolder*>{&a, nullptr, &c}),
              ConvexStatus::NonConvex);
}

// A position is (anchor - 0.5) * size + offset: (100, -50) + (3, -4) = (103, -54).
TEST(ShapeGeneratorTest, CornerPositionFollowsAnchorAndOffset) {
    Corner corner = Corner::Create({3, -4}, {1, 0}, 0, false, {1, 1, 1, 1});
    EXPECT_EQ(corner.GetPosition({200, 100}), engine::Vec2(103, -54));
    // Moving a corner rewrites its offset and keeps the anchor. To reach the centre from (100,
    // -50) the offset has to become (-100, 50).
    corner.SetPosition({200, 100}, {0, 0});
    EXPECT_EQ(corner.anchor, engine::Vec2(1, 0));
    EXPECT_EQ(corner.GetPosition({200, 100}), engine::Vec2(0, 0));
}

TEST(ShapeGeneratorTest, SharpRectangleStartsAtBottomRightWithOutwardNormalsAndAnchorUvs) {
    std::vector<Vertex> vertices;
    ASSERT_TRUE(ShapeGenerator::CalculateShape(vertices, RectCorners(), {200, 100}, false, 10, 32));
    ASSERT_EQ(vertices.size(), 4u);
    // The outline starts at the last corner of the list, then follows the list.
    const engine::Vec2 positions[] = {{100, -50}, {-100, -50}, {-100, 50}, {100, 50}};
    const engine::Vec2 uvs[] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vertices[i].position, positions[i]);
        EXPECT_NEAR(vertices[i].uv.x, uvs[i].x, 1e-6f);
        EXPECT_NEAR(vertices[i].uv.y, uvs[i].y, 1e-6f);
        // At a right angle the normal runs along the diagonal, so both parts are the square root
        // of one half, signed like the position.
        EXPECT_NEAR(vertices[i].normal.x, std::copysign(0.70710677f, positions[i].x), 1e-5f);
        EXPECT_NEAR(vertices[i].normal.y, std::copysign(0.70710677f, positions[i].y), 1e-5f);
        // The ratio is 1 at this right-angled corner, against 0 for a corner on a straight line.
        EXPECT_NEAR(vertices[i].deviationRatio, 1.0f, 1e-6f);
    }
}

TEST(ShapeGeneratorTest, ReversedOrderFailsAndOtherBadListsGiveAnEmptyOutlineQuietly) {
    engine::LogCapture log;
    // Filled beforehand, so the failing call has to empty the list and cannot leave stale points
    // for the caller.
    std::vector<Vertex> vertices(3);
    std::vector<Corner> reversed = RectCorners();
    std::reverse(reversed.begin(), reversed.end());
    std::string error;
    EXPECT_FALSE(ShapeGenerator::CalculateShape(vertices, reversed, kSquare, false, 10, 32, &error));
    EXPECT_EQ(error, "Incorrect vertices ordering in convex polygon");
    EXPECT_TRUE(vertices.empty());

    std::vector<Corner> concave = RectCorners();
    concave.insert(concave.begin() + 3, At({0.5f, 0.5f}, {20.0f, 0.0f}));
    for (const std::vector<Corner>& corners : {std::vector<Corner>{}, RectCorners(), concave}) {
        std::vector<Corner> list = corners;
        // Cuts the plain rectangle down to two corners. The concave list has five and passes
        // through whole, so the loop covers none, two and a concave five.
        if (list.size() == 4) list.resize(2);
        error.clear();
        vertices.resize(5);
        // True together with an empty outline means "nothing to draw"; false is kept for the wrong
        // order.
        EXPECT_TRUE(ShapeGenerator::CalculateShape(vertices, list, kSquare, false, 10, 32, &error));
        EXPECT_TRUE(vertices.empty());
        EXPECT_TRUE(error.empty());
    }
    EXPECT_TRUE(log.Lines().empty());
}

// An arc of n segments has n + 1 points, so four separate corners give 4 * (n + 1). When
// neighbouring arcs meet in the middle of an edge they share that point, and four are saved.
TEST(ShapeGeneratorTest, RoundedCornerVertexCountsStayInsideTheBounds) {
    struct Case {
        const char* name;
        float value;
        bool percent;
        float unitsPerVertex;
        int maxVertices;
        size_t expected;
    };
    const Case cases[] = {
        // Arc length 15.7 at 10 units a segment rounds to 2, raised to the minimum 4: 5 points a corner.
        {"radius 10", 10, false, 10, 32, 20},
        // Radius 40: 6.28 rounds to 6 segments.
        {"radius 40", 40, false, 10, 32, 28},
        // The maximum caps a count of 4 or more, but never lifts the minimum.
        {"radius 40 capped at 2", 40, false, 10, 2, 12},
        {"radius 10 with maximum 2 keeps 4", 10, false, 10, 2, 20},
        // Units of 0 give a non-finite count, which counts as below the minimum.
        {"zero units per vertex", 10, false, 0, 32, 20},
        // Fully rounded: 7.85 rounds to 8 segments, each seam point once.
        {"full percent rounding", 1, true, 10, 32, 32},
        {"half percent rounding", 0.5f, true, 10, 32, 20},
        // A request longer than half the edge is limited to it.
        {"oversized rounding", 500, false, 10, 32, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vertex> vertices;
        ASSERT_TRUE(ShapeGenerator::CalculateShape(vertices, RectCorners(c.value, c.percent), kSquare, false,
                                                   c.unitsPerVertex, c.maxVertices));
        EXPECT_EQ(vertices.size(), c.expected);
        for (size_t i = 0; i < vertices.size(); ++i) {
            const Vertex& v = vertices[i];
            EXPECT_LE(std::abs(v.position.x), 50.0f + 1e-3f);
            EXPECT_LE(std::abs(v.position.y), 50.0f + 1e-3f);
            // The index wraps, so the step from the last point back to the first is checked for a
            // doubled point too.
            const engine::Vec2 toNext = vertices[(i + 1) % vertices.size()].position - v.position;
            EXPECT_GT(std::hypot(toNext.x, toNext.y), 0.1f) << "doubled point at " << i;
            EXPECT_NEAR(std::hypot(v.normal.x, v.normal.y), 1.0f, 1e-4f);
            // Outward: the normal never points back towards the centre of this convex shape.
            EXPECT_GT(v.normal.x * v.position.x + v.normal.y * v.position.y, 0.0f);
        }
    }
}

// With radius 50 on a 100 x 100 square the four arc centres fall together at the origin, hence one
// distance for the whole outline.
TEST(ShapeGeneratorTest, FullRoundingOfASquareIsACircle) {
    std::vector<Vertex> vertices;
    ASSERT_TRUE(ShapeGenerator::CalculateShape(vertices, RectCorners(1, true), kSquare, false, 10, 32));
    for (const Vertex& v : vertices) EXPECT_NEAR(std::hypot(v.position.x, v.position.y), 50.0f, 1e-3f);
}

TEST(ShapeGeneratorTest, FullRoundingOfAWideRectangleKeepsEveryTangentPoint) {
    // A pill: semicircles of radius 50 on a 200 x 100 rectangle. The roundings meet on the short
    // sides only; on the long sides both tangent points must stay, or the straight edge slants.
    std::vector<Vertex> vertices;
    ASSERT_TRUE(ShapeGenerator::CalculateShape(vertices, RectCorners(1, true), {200, 100}, false, 10, 32));
    auto distanceToSpine = [](engine::Vec2 p) {
        // The spine is the segment from (-50, 0) to (50, 0) joining the two arc centres; clamping
        // x finds its nearest point.
        const float x = std::clamp(p.x, -50.0f, 50.0f);
        return std::hypot(p.x - x, p.y);
    };
    for (const Vertex& v : vertices) EXPECT_NEAR(distanceToSpine(v.position), 50.0f, 1e-3f);
    for (const engine::Vec2 tangent :
         {engine::Vec2(50, 50), engine::Vec2(-50, 50), engine::Vec2(50, -50), engine::Vec2(-50, -50)}) {
        const auto found = std::count_if(vertices.begin(), vertices.end(), [&](const Vertex& v) {
            return std::hypot(v.position.x - tangent.x, v.position.y - tangent.y) < 1e-3f;
        });
        // A count of 0 would mean a tangent point was merged away, and 2 that it was written
        // twice.
        EXPECT_EQ(found, 1) << tangent.x << "," << tangent.y;
    }
    // Two 8-segment semicircles, each tangent point once: the short-side seams are shared.
    EXPECT_EQ(vertices.size(), 4u * 8u + 2u);
}

TEST(ShapeGeneratorTest, CollinearCornerGivesOneVertexWithTheLinesNormal) {
    std::vector<Corner> corners = RectCorners();
    // Anchor (0.5, 1) puts the extra corner at (0, 50), between the two top corners. It asks for a
    // rounding of 10, but a straight line has nothing to round, so one vertex results.
    corners.insert(corners.begin() + 2, Corner::Create({0, 0}, {0.5f, 1}, 10, false, {1, 0, 0, 1}));
    std::vector<Vertex> vertices;
    ASSERT_TRUE(ShapeGenerator::CalculateShape(vertices, corners, kSquare, false, 10, 32));
    ASSERT_EQ(vertices.size(), 5u);
    const auto top = std::find_if(vertices.begin(), vertices.end(),
                                  [](const Vertex& v) { return v.position == engine::Vec2(0, 50); });
    ASSERT_NE(top, vertices.end());
    EXPECT_NEAR(top->normal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(top->normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(top->deviationRatio, 0.0f, 1e-6f);
    EXPECT_EQ(top->color, (engine::Color{1, 0, 0, 1}));
}

// Tiling needs a repeated first point. Without it the last edge would run from 500 / 600 back to 0
// and squeeze the whole texture in reverse into one side.
TEST(ShapeGeneratorTest, TiledUvRunsAlongThePerimeterAndClosesTheSeam) {
    std::vector<Vertex> vertices;
    ASSERT_TRUE(ShapeGenerator::CalculateShape(vertices, RectCorners(), {200, 100}, true, 10, 32));
    ASSERT_EQ(vertices.size(), 5u);
    // The full way round: 200 + 100 + 200 + 100.
    EXPECT_FLOAT_EQ(ShapeGenerator::GetLength(vertices, 4), 600.0f);
    // Bottom-right, bottom-left, top-left, top-right, then the seam copy of the first.
    const float expected[] = {0.0f, 200.0f / 600.0f, 300.0f / 600.0f, 500.0f / 600.0f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(vertices[i].uv.x, expected[i], 1e-6f) << i;
        EXPECT_EQ(vertices[i].uv.y, 0.0f);
    }
    EXPECT_EQ(vertices[4].position, vertices[0].position);
    EXPECT_EQ(vertices[4].normal, vertices[0].normal);
}

// The count is rounded first. Below 4, or when not finite, it becomes 4 and the maximum is
// ignored; otherwise the maximum applies, itself taken as at least 1. Radius 100 at 1 unit gives
// 157, so a maximum of 32 yields 32 and one of 0 yields 1.
TEST(ShapeGeneratorTest, ArcSegmentCountIsClampedInOrder) {
    struct Case {
        float degrees, radius, unitsPerVertex;
        int maxVertices, expected;
    };
    const Case cases[] = {
        {90, 10, 10, 32, 4},             // 1.57 is raised to 4
        {90, 40, 10, 32, 6},             // 6.28 rounds to 6
        {90, 100, 1, 32, 32},            // capped
        {90, 40, 10, 2, 2},              // capped below the minimum
        {90, 10, 10, 2, 4},              // the minimum wins below 4
        {90, 10, 0, 32, 4},              // infinite
        {90, 10, std::nanf(""), 32, 4},  // not a number
        {90, 100, 1, 0, 1},              // a maximum below one still gives a segment
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapeGenerator::ArcSegments(c.degrees, c.radius, c.unitsPerVertex, c.maxVertices),
                  c.expected)
            << c.radius << " " << c.unitsPerVertex << " " << c.maxVertices;
}

TEST(ShapeGeneratorTest, CoincidentCornersGiveSharpVerticesWithoutNumbersGoingBad) {
    std::vector<Corner> corners = RectCorners(10);
    // Doubles the top-left corner, which makes an edge of length zero. Such an edge has no
    // direction, and dividing by its length would spread NaN into normals and positions.
    corners.insert(corners.begin() + 1, corners[1]);
    std::vector<Vertex> vertices;
    ASSERT_TRUE(ShapeGenerator::CalculateShape(vertices, corners, kSquare, false, 10, 32));
    ASSERT_FALSE(vertices.empty());
    for (const Vertex& v : vertices) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
        EXPECT_TRUE(std::isfinite(v.normal.x) && std::isfinite(v.normal.y));
        EXPECT_TRUE(std::isfinite(v.uv.x) && std::isfinite(v.uv.y));
    }
}

TEST(ShapeGeneratorTest, NegativeRoundingIsDrawnSharpWithALogLine) {
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    std::vector<Vertex> vertices;
    ASSERT_TRUE(ShapeGenerator::CalculateShape(vertices, RectCorners(-5), kSquare, false, 10, 32));
    EXPECT_EQ(vertices.size(), 4u);
    // One warning for each of the four corners. The capture still receives them although echoing
    // to stderr is off.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "negative rounding"), 4);
}

}  // namespace
