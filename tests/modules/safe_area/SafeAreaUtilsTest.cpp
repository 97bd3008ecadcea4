/*
 * Tests the offset value type (arithmetic, comparison, validity) and the helpers that build a
 * container's name and read the screen's insets, without starting an engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/Application.h"
#include "modules/safe_area/SafeAreaOffsets.h"
#include "modules/safe_area/Utils.h"

namespace {

using namespace Brisk::SafeArea;

TEST(SafeAreaOffsetsTest, ArithmeticAppliesXToTheSidesAndYToBottomAndTop) {
    const SafeAreaOffsets a{1, 2, 3, 4};
    const SafeAreaOffsets scaled = a * engine::Vec2(10, 100);
    EXPECT_TRUE(SafeAreaOffsets::Equals(scaled, {10, 20, 300, 400})) << scaled.ToString();
    // The braces follow the order left, right, bottom, top, so the vector's x scales the first two
    // and its y the last two.
    EXPECT_TRUE(SafeAreaOffsets::Equals(scaled / engine::Vec2(10, 100), a));
    EXPECT_TRUE(SafeAreaOffsets::Equals(a + a - a, a));
    EXPECT_EQ(a.ToString(), "(left: 1 right: 2 bottom: 3 top: 4");
}

TEST(SafeAreaOffsetsTest, EqualityIsRelativeAndNaNIsInvalid) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        SafeAreaOffsets a, b;
        bool equal;
    };
    // The tolerance grows with the values: 0.5 in a million is 5e-7 and passes, while 0.01 in 50
    // is 2e-4 and fails. Against zero there is no slack at all, so even 1e-30 counts as different.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}, true},
        {{1e6f, 0, 0, 0}, {1e6f + 0.5f, 0, 0, 0}, true},  // within a millionth
        {{1, 0, 0, 0}, {1.0001f, 0, 0, 0}, false},
        {{0, 0, 0, 50}, {0, 0, 0, 50.01f}, false},
        {{0, 0, 0, 0}, {0, 0, 1e-30f, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SafeAreaOffsets::Equals(c.a, c.b), c.equal) << c.a.ToString();
    // Infinite offsets are still valid; NaN is what makes a set invalid.
    EXPECT_TRUE((SafeAreaOffsets{inf, 0, -inf, 0}).IsValid());
    EXPECT_FALSE((SafeAreaOffsets{0, 0, 0, nan}).IsValid());
    EXPECT_FALSE((SafeAreaOffsets{0, 0, 0, 0} / engine::Vec2(0, 1)).IsValid()) << "0/0";
}

TEST(SafeAreaUtilsTest, GenerateNameListsTheSetSides) {
    struct Case {
        bool left, right, bottom, top;
        const char* name;
    };
    // With no side set the brackets are dropped altogether.
    const Case cases[] = {{false, false, false, false, "Safe Area"},
                          {false, false, false, true, "Safe Area (top)"},
                          {true, false, true, false, "Safe Area (left, bottom)"},
                          {true, true, true, true, "Safe Area (left, right, bottom, top)"}};
    for (const Case& c : cases)
        EXPECT_EQ(Utils::GenerateName("Safe Area", c.left, c.right, c.bottom, c.top), c.name);
}

TEST(SafeAreaUtilsTest, ScreenInsetsNeverGoBelowZeroOnTheFarSides) {
    engine::ApplicationFacts& facts = engine::Application::MutableFacts();
    // The facts outlive this test, so they are copied and put back. EXPECT is used below because
    // an ASSERT would return before the restore.
    const engine::ApplicationFacts saved = facts;
    facts.screenWidth = 1000;
    facts.screenHeight = 500;
    facts.safeArea = {40, 10, 1000, 480};  // runs 40 pixels past the right edge
    const SafeAreaOffsets o = Utils::GetSafeAreaOffsets();
    // The right inset would be 1000 - 40 - 1000 = -40 and is held at 0; the top is 500 - 10 - 480
    // = 10.
    EXPECT_TRUE(SafeAreaOffsets::Equals(o, {40, 0, 10, 10})) << o.ToString();
    facts = saved;
}

}  // namespace
