// The shipped camera through the real input: the widest zoom shows the whole city from where the
// game starts, a pinch over most of the screen runs through the zoom range while a small one moves
// it a little, and no drag pans the view off the land.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Application.h"
#include "game/input/OrthoCameraZoomControls.h"
#include "tests/app/PlayThroughFixture.h"

namespace {

// The name becomes the last part of each test's name, so it must be unique and made of letters and
// digits; the sizes are in pixels.
struct ScreenShape {
    const char* name;
    int width, height;
};

// The fixture already brings the test base class, so only the parameter interface is added here;
// deriving from TestWithParam as well would bring in that base a second time.
class CameraRangeTest : public testing_support::PlayThroughFixture,
                        public ::testing::WithParamInterface<ScreenShape> {
protected:
    // The screen changes shape after the base set-up, with the game already running, and two
    // frames pass before a test reads the camera.
    void SetUp() override {
        PlayThroughFixture::SetUp();
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        engine.Frames(2, 0.05f);
    }
    float Zoom() { return Dump()["camera"]["zoom"].get<float>(); }
    // Gives one wheel step per frame, so 40 frames add up to 40 steps; a negative delta zooms out
    // and a positive one zooms in.
    void Wheel(float delta, int frames) {
        for (int i = 0; i < frames; ++i) {
            engine->input().AddWheel(delta);
            engine.Frames(1, 0.05f);
        }
        engine.Frames(20, 0.05f);  // any overscroll rolls back into the range
    }
    // Two fingers either side of the middle, from one distance apart to another.
    void Pinch(float from, float to, int steps = 12) {
        // Both fingers stay level and equally far from the middle, so the midpoint never moves and
        // the gesture is a pure pinch. On the 540 by 960 screen a distance of 100 puts them at x
        // 220 and 320, y 480.
        const engine::Vec2 centre(GetParam().width * 0.5f, GetParam().height * 0.5f);
        const auto fingers = [&](float distance, engine::TouchPhase phase) {
            return std::vector<engine::Touch>{{1, centre - engine::Vec2(distance / 2, 0), {0, 0}, phase},
                                              {2, centre + engine::Vec2(distance / 2, 0), {0, 0}, phase}};
        };
        // The first touch gets a frame of its own at the starting distance, so the first move has
        // something to be measured against.
        engine->input().SetTouches(fingers(from, engine::TouchPhase::Began));
        engine.Frames(1, 0.05f);
        // The distance changes in equal parts and the last step lands on the target: from 100 to
        // 160 in 12 steps is 5 pixels a frame.
        for (int i = 1; i <= steps; ++i) {
            engine->input().SetTouches(fingers(from + (to - from) * i / steps, engine::TouchPhase::Moved));
            engine.Frames(1, 0.05f);
        }
        // The lift is shown for one frame and the list is then emptied, so the settling frames run
        // with no finger on the screen.
        engine->input().SetTouches(fingers(to, engine::TouchPhase::Ended));
        engine.Frames(1, 0.05f);
        engine->input().SetTouches({});
        engine.Frames(20, 0.05f);
    }
    // 540 on all three screens. Pinches are laid out along x, so sizing them by the shorter side
    // keeps both fingers on the screen in either orientation.
    float ShortSide() const { return static_cast<float>(std::min(GetParam().width, GetParam().height)); }
};

TEST_P(CameraRangeTest, TheWidestZoomShowsEverySlotFromTheStart) {
    ASSERT_NEAR(Zoom(), 1.0f, 1e-3f) << "the game starts at zoom level 1";
    Wheel(-1.0f, 40);
    const float widest = Zoom();
    EXPECT_LT(widest, 0.5f) << "the player can zoom out well past the start";
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    int slots = 0;
    for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>()) {
        const engine::Vec3 p = camera->WorldToScreenPoint(slot->transform().position());
        EXPECT_TRUE(p.x >= 0 && p.x <= GetParam().width && p.y >= 0 && p.y <= GetParam().height)
            << slot->slotId() << " at " << p.x << ", " << p.y;
        ++slots;
    }
    // Guards the loop above, which would pass without checking anything if no slot were tracked.
    EXPECT_GE(slots, 24);
    Wheel(1.0f, 40);
    EXPECT_GT(Zoom(), 2.0f) << "and back in, close to the houses";
}

TEST_P(CameraRangeTest, APinchOverMostOfTheScreenSpansTheRangeAndASmallOneNudges) {
    const float start = Zoom();
    Pinch(100, 160);  // 60 pixels apart
    const float nudged = Zoom();
    EXPECT_GT(nudged, start) << "spreading the fingers zooms in";
    // The fingers end 160 / 100 = 1.6 times as far apart, so a zoom that simply followed that
    // ratio would reach the limit and fail.
    EXPECT_LT(nudged / start, 1.6f) << "a small pinch does not run through the range";
    // With a short side of 540 the fingers go from 459 pixels apart to 54, and the next pinch
    // takes the same way back.
    Pinch(ShortSide() * 0.85f, ShortSide() * 0.1f);
    EXPECT_LT(Zoom(), 0.26f) << "closing the fingers over most of the screen reaches the widest zoom";
    Pinch(ShortSide() * 0.1f, ShortSide() * 0.85f);
    EXPECT_GT(Zoom(), 2.3f) << "and opening them the closest";
}

TEST_P(CameraRangeTest, NoDragPansTheViewOffTheLand) {
    Wheel(1.0f, 40);  // closest: the smallest part of the city on screen
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    const std::vector<engine::Vec2> directions = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}};
    for (const engine::Vec2& direction : directions) {
        // Eight drags the same way add up to several screens of travel, enough to press against
        // the limit. The view is not reset between directions, so each one starts where the last
        // one ended.
        for (int drag = 0; drag < 8; ++drag) {
            // A drag covers the middle 60% of the screen along its direction: for {1, 0} on a 540
            // by 960 screen it runs from x 108 to x 432 at y 480.
            const engine::Vec2 from(w * 0.5f - direction.x * w * 0.3f, h * 0.5f - direction.y * h * 0.3f);
            const engine::Vec2 to(w * 0.5f + direction.x * w * 0.3f, h * 0.5f + direction.y * h * 0.3f);
            engine->input().SetTouches({{0, from, {0, 0}, engine::TouchPhase::Began}});
            engine.Frames(1, 0.05f);
            for (int i = 1; i <= 6; ++i) {
                engine->input().SetTouches(
                    {{0, from + (to - from) * (i / 6.0f), {0, 0}, engine::TouchPhase::Moved}});
                engine.Frames(1, 0.05f);
            }
            engine->input().SetTouches({{0, to, {0, 0}, engine::TouchPhase::Ended}});
            engine.Frames(1, 0.05f);
            engine->input().SetTouches({});
            engine.Frames(1, 0.05f);
        }
        // The land lies in the x and z axes, so the middle value of the marker is not used. A view
        // at x 52, z 0 gives exactly 1 and already fails.
        const testing_support::Json marker = Dump()["camera"]["marker"];
        const float x = marker[0].get<float>(), z = marker[2].get<float>();
        // The island is an ellipse of 52 by 38 units around the origin; the middle of the view stays on it.
        EXPECT_LT((x / 52) * (x / 52) + (z / 38) * (z / 38), 1.0f)
            << "dragging toward " << direction.x << ", " << direction.y << " left the view at " << x << ", "
            << z;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraRangeTest,
                         ::testing::Values(ScreenShape{"Portrait", 540, 960},
                                           ScreenShape{"TallPhone", 540, 1170},
                                           ScreenShape{"Sideways", 960, 540}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
