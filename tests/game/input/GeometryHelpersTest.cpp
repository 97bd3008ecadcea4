// Segment intersection: crossings, touching ends, parallel and collinear segments, points.
#include <gtest/gtest.h>

#include "game/input/GeometryHelpers.h"

namespace {

using engine::Vec2;
using Game::GeometryHelpers;

// Each case runs twice, the second time with b's ends swapped, to show that the direction of b has
// no influence.
TEST(GeometryHelpersTest, SegmentsIntersect) {
    struct Case {
        const char* what;
        Vec2 a1, a2, b1, b2;
        bool meets;
        // The expected output point. For a miss it is the origin, so the function has to write its
        // output even when it returns false.
        Vec2 at;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {4, 4}, {0, 4}, {4, 0}, true, {2, 2}},
        {"crossing off-centre", {0, 0}, {10, 0}, {3, -1}, {3, 5}, true, {3, 0}},
        {"touching at an end", {0, 0}, {2, 0}, {2, -1}, {2, 1}, true, {2, 0}},
        {"would cross if longer", {0, 0}, {1, 1}, {0, 4}, {4, 0}, false, {0, 0}},
        {"parallel apart", {0, 0}, {4, 0}, {0, 1}, {4, 1}, false, {0, 0}},
        {"collinear overlap: its middle", {0, 0}, {4, 0}, {2, 0}, {6, 0}, true, {3, 0}},
        {"collinear, b inside a, reversed", {0, 0}, {4, 0}, {3, 0}, {1, 0}, true, {2, 0}},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false, {0, 0}},
        {"a is a point on b", {1, 1}, {1, 1}, {0, 0}, {2, 2}, true, {1, 1}},
        {"a is a point off b", {1, 0}, {1, 0}, {0, 0}, {2, 2}, false, {0, 0}},
        {"a is a point beyond b's end", {3, 3}, {3, 3}, {0, 0}, {2, 2}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A value no case expects, so an output left untouched fails the checks below.
        Vec2 at{-7, -7};
        EXPECT_EQ(GeometryHelpers::SegmentsIntersect(c.a1, c.a2, c.b1, c.b2, at), c.meets);
        EXPECT_NEAR(at.x, c.at.x, 1e-5f);
        EXPECT_NEAR(at.y, c.at.y, 1e-5f);
        // Cases where a is a single point skip the swapped run.
        if (c.a1 != c.a2) {
            // The answer does not depend on which way b runs.
            Vec2 reversed{-7, -7};
            EXPECT_EQ(GeometryHelpers::SegmentsIntersect(c.a1, c.a2, c.b2, c.b1, reversed), c.meets);
            EXPECT_NEAR(reversed.x, c.at.x, 1e-5f);
            EXPECT_NEAR(reversed.y, c.at.y, 1e-5f);
        }
    }
}

// The difference is weighed against the size of the numbers: 0.5 in a million is 5e-7 and passes,
// 0.00001 in one is 1e-5 and fails. Against zero the relative difference is total however small
// the other number is.
TEST(GeometryHelpersTest, ApproximatelyIsRelative) {
    EXPECT_TRUE(GeometryHelpers::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(GeometryHelpers::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(GeometryHelpers::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(GeometryHelpers::Approximately(0.0f, 1e-30f)) << "near zero only zero itself";
}

}  // namespace
