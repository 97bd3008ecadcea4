// The input snapshot per frame, and the defined sequence of the shared random source.
#include <gtest/gtest.h>

#include <set>

#include "engine/platform/Input.h"
#include "engine/platform/Rng.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(InputTest, KeysTouchesAndWheelFollowFrames) {
    testing_support::TestEngine engine;
    engine::Input& input = engine->input();
    // What is set between frames is gathered and becomes visible with the next frame, so each
    // group of checks comes after a Frames call.
    input.SetKeyHeld(engine::KeyCode::V, true);
    input.AddWheel(2.0f);
    input.SetTouches({{7, {100, 200}, {0, 0}, engine::TouchPhase::Began}});
    engine.Frames(1);
    EXPECT_TRUE(input.GetKeyDown(engine::KeyCode::V));
    EXPECT_TRUE(input.GetKey(engine::KeyCode::V));
    EXPECT_FLOAT_EQ(input.mouseScrollDelta(), 2.0f);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Began);

    // No touches are set before this frame. Finger 7 stays in the snapshot by itself, and only its
    // phase moves on from Began.
    engine.Frames(1);
    EXPECT_FALSE(input.GetKeyDown(engine::KeyCode::V)) << "down only in the frame it went down";
    EXPECT_TRUE(input.GetKey(engine::KeyCode::V));
    EXPECT_FLOAT_EQ(input.mouseScrollDelta(), 0.0f) << "the wheel is per frame";
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Stationary) << "an unchanged finger holds still";

    input.SetKeyHeld(engine::KeyCode::V, false);
    // The lifted finger is still listed in the frame that reports Ended and disappears in the one
    // after.
    input.SetTouches({{7, {100, 200}, {0, 0}, engine::TouchPhase::Ended}});
    engine.Frames(1);
    EXPECT_TRUE(input.GetKeyUp(engine::KeyCode::V));
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Ended);
    engine.Frames(1);
    EXPECT_EQ(input.touchCount(), 0) << "an ended touch is reported once";
}

TEST(InputTest, APressReleasedBetweenFramesStillCountsAsDown) {
    testing_support::TestEngine engine;
    engine::Input& input = engine->input();
    input.SetKeyHeld(engine::KeyCode::Escape, true);
    // Both changes arrive before a single frame. Comparing only the held state of two frames would
    // show no change, so the press has to be remembered on its own.
    input.SetKeyHeld(engine::KeyCode::Escape, false);
    engine.Frames(1);
    EXPECT_TRUE(input.GetKeyDown(engine::KeyCode::Escape));
    EXPECT_FALSE(input.GetKey(engine::KeyCode::Escape));
}

TEST(InputTest, MouseButtonsGoDownAndUpOnce) {
    testing_support::TestEngine engine;
    engine::Input& input = engine->input();
    // The button follows the same edges as a key: down in the first frame, held in the next, up in
    // the frame after the release.
    input.SetMouse({10, 20}, true);
    engine.Frames(1);
    EXPECT_TRUE(input.GetMouseButtonDown(engine::MouseButton::Left));
    engine.Frames(1);
    EXPECT_FALSE(input.GetMouseButtonDown(engine::MouseButton::Left));
    EXPECT_TRUE(input.GetMouseButton(engine::MouseButton::Left));
    input.SetMouse({10, 20}, false);
    engine.Frames(1);
    EXPECT_TRUE(input.GetMouseButtonUp(engine::MouseButton::Left));
    EXPECT_EQ(input.mousePosition(), engine::Vec2(10, 20));
}

TEST(RngTest, TheSequenceIsDefinedBySeedAlone) {
    // Pinned values: a change of algorithm would move every seeded layout of the city.
    engine::Rng rng(42);
    // The two variables are initialised from left to right, so first really is the first number
    // drawn.
    const uint32_t first = rng.NextU32(), second = rng.NextU32();
    engine::Rng again(42);
    EXPECT_EQ(again.NextU32(), first);
    EXPECT_EQ(again.NextU32(), second);
    engine::Rng other(43);
    EXPECT_NE(other.NextU32(), first);
    engine::Rng pinned(1);
    // The comparisons above would pass with any repeatable generator; only this fixed value
    // notices a change of algorithm.
    EXPECT_EQ(pinned.NextU32(), 0x650941BAu) << "xoshiro128** seeded by SplitMix64(1)";
}

TEST(RngTest, RangesStayInsideTheirBounds) {
    engine::Rng rng(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound of an integer range is left out, so (0, 2) gives 0 or 1, while the float
        // range below may reach its upper bound. The seed is fixed, so the 2000 draws are the same
        // in each run.
        const int v = rng.Range(0, 2);
        ASSERT_TRUE(v == 0 || v == 1);
        seen.insert(v);
        const float f = rng.Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
        const float u = rng.Value01();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
    EXPECT_EQ(seen.size(), 2u) << "both ends of an integer range come out";
    EXPECT_EQ(rng.Range(5, 5), 5) << "an empty range gives its minimum";
    // Bounds in the wrong order count as an empty range too and give the first argument.
    EXPECT_EQ(rng.Range(5, 3), 5);
}

}  // namespace
