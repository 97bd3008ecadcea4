// The finger drawn under the mouse for recordings: shown and hidden with the C key by a fade,
// pressed while the button is held, following the pointer, hidden shortly after a building.
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/input/FingerMousePointer.h"
#include "tests/game/input/InputCameraFixture.h"

namespace {

using input_test::InputCameraFixture;
using input_test::Vec2;

// Runs on InputCameraFixture's engine, bus and Frames, but spawns its own small canvas instead of
// the rig, so no camera or InputController takes part. Each test calls SpawnFinger first; until
// then the pointers below are null.
class FingerMousePointerTest : public InputCameraFixture {
protected:
    // easing is pasted into the scene as raw JSON, which is why the default carries its own
    // quotes. The finger hangs from the top-left corner of an inset parent with an off-centre
    // pivot, so a screen position cannot serve directly as its anchored position: the parent
    // covers 54..486 by 192..768, and a mouse at (100, 200) is (46, -568) from that corner.
    void SpawnFinger(bool autoHide = true, const std::string& easing = "\"Linear\"") {
        const std::string flag = autoHide ? "true" : "false";
        auto roots = Spawn(R"({"objects":[
          {"id":1,"name":"Canvas","components":[{"type":"RectTransform","fields":{}},{"type":"Canvas","fields":{}}],
           "children":[{"id":2,"name":"Area","components":[{"type":"RectTransform","fields":{
                 "m_anchorMin":[0.1,0.2],"m_anchorMax":[0.9,0.8],"m_sizeDelta":[0,0],"m_pivot":[0.25,0.75]}}],
              "children":[{"id":3,"name":"Finger","components":[
                 {"type":"RectTransform","fields":{"m_anchorMin":[0,1],"m_anchorMax":[0,1],"m_pivot":[0.5,0.5],
                     "m_sizeDelta":[40,60]}},
                 {"type":"CanvasGroup","id":4,"fields":{}}],
                 "children":[{"id":5,"name":"Idle","components":[{"type":"RectTransform","fields":{}},{"type":"Image","fields":{}}]},
                             {"id":6,"name":"Pressed","components":[{"type":"RectTransform","fields":{}},{"type":"Image","fields":{}}]}]}]}]},
          {"id":10,"name":"Pointer","components":[{"type":"FingerMousePointer","fields":{"m_canvasGroup":4,
             "m_fadingDuration":0.5,"m_fadingEasing":)" +
                           easing + R"(,"m_fingerContainer":3,"m_idleState":5,
             "m_pressedState":6,"m_mouseButtonId":0,"m_autoHideWhenBuilding":)" +
                           flag + R"(,"m_autoHideDelay":0.2}}]}
        ]})");
        // Roots come back in document order: 0 is the canvas, 1 the pointer object.
        pointer = roots.at(1)->GetComponent<Game::FingerMousePointer>();
        group = engine::GameObject::Find("Finger")->GetComponent<engine::CanvasGroup>();
        finger = engine::GameObject::Find("Finger")->GetComponent<engine::RectTransform>();
        idle = engine::GameObject::Find("Idle")->GetComponent<engine::Image>();
        pressed = engine::GameObject::Find("Pressed")->GetComponent<engine::Image>();
    }
    // The key is down for exactly one frame. Its release is seen by the next frame run, so callers
    // let frames pass before pressing again.
    void PressKey(engine::KeyCode key) {
        engine->input().SetKeyHeld(key, true);
        Frames(1);
        engine->input().SetKeyHeld(key, false);
    }

    Game::FingerMousePointer* pointer = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::RectTransform* finger = nullptr;
    engine::Image* idle = nullptr;
    engine::Image* pressed = nullptr;
};

TEST_F(FingerMousePointerTest, TheCKeyFadesTheFingerInAndOut) {
    SpawnFinger();
    EXPECT_FALSE(pointer->isVisible());
    // Checked before any frame has run: waking the component is enough to hide the finger.
    EXPECT_EQ(group->alpha(), 0.0f);

    PressKey(engine::KeyCode::C);
    EXPECT_TRUE(pointer->isVisible());
    Frames(15);  // a quarter second of a half-second fade
    EXPECT_NEAR(group->alpha(), 0.5f, 0.05f);
    // 35 frames since the press, past the 30 that the 0.5 s fade takes, so alpha must have landed
    // on exactly 1.
    Frames(20);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);

    PressKey(engine::KeyCode::C);
    EXPECT_FALSE(pointer->isVisible());
    // A third of the fade-out, which leaves alpha near 0.67.
    Frames(10);
    const float fading = group->alpha();
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 1.0f);
    // Shown again mid-fade: the new fade takes over from where the old one was.
    PressKey(engine::KeyCode::C);
    // A fade restarted from zero would have reached about 0.1 at most by now, well below the value
    // noted before the press.
    Frames(2);
    EXPECT_GT(group->alpha(), fading);
    Frames(30);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

// C is never pressed here, so position and button state are shown to be kept up to date even while
// the finger is faded out.
TEST_F(FingerMousePointerTest, TheFingerFollowsTheMouseAndShowsTheButton) {
    SpawnFinger();
    const Vec2 points[] = {{100, 200}, {400, 700}, {270, 480}};
    for (const Vec2& at : points) {
        for (const bool held : {true, false}) {
            SCOPED_TRACE(testing::Message() << at.x << ", " << at.y << (held ? " held" : " released"));
            engine->input().SetMouse(at, held);
            Frames(1);
            EXPECT_EQ(pressed->enabled(), held);
            EXPECT_EQ(idle->enabled(), !held);
            // The finger's pivot is its middle, so the centre of its screen rectangle must land on
            // the mouse.
            const engine::Rect r = finger->screenRect();
            EXPECT_NEAR(r.x + r.width / 2, at.x, 1e-3f);
            EXPECT_NEAR(r.y + r.height / 2, at.y, 1e-3f);
        }
    }
}

TEST_F(FingerMousePointerTest, BuildingHidesTheFingerAfterTheDelayRestartedByEachBuilding) {
    SpawnFinger();
    PressKey(engine::KeyCode::C);
    // Lets the 30-frame fade-in finish before the first building.
    Frames(40);
    // The hide delay is 0.2 s, or 12 frames. Without a restart the finger would be hidden 12
    // frames after this event, before the check at frame 18.
    bus.Post(Game::OnBuildingSlotLevelChanged{"s1"});
    Frames(9);  // 0.15 s
    bus.Post(Game::OnBuildingSlotLevelChanged{"s2"});
    Frames(9);  // 0.3 s after the first, 0.15 s after the second
    EXPECT_TRUE(pointer->isVisible()) << "the second building restarted the delay";
    Frames(5);
    // 14 frames after the second building. isVisible turns false as the fade-out starts, so alpha
    // needs the further frames below to reach 0.
    EXPECT_FALSE(pointer->isVisible());
    Frames(40);
    EXPECT_EQ(group->alpha(), 0.0f);
}

TEST_F(FingerMousePointerTest, WithoutAutoHideBuildingLeavesTheFingerShown) {
    SpawnFinger(false);
    PressKey(engine::KeyCode::C);
    bus.Post(Game::OnBuildingSlotLevelChanged{"s1"});
    // 40 frames outlast the 12-frame delay by far, so a hide would show in both checks.
    Frames(40);
    EXPECT_TRUE(pointer->isVisible());
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

TEST_F(FingerMousePointerTest, AnUnknownEasingIsReportedAndTheDefaultKept) {
    // Must exist before the spawn, because the easing name is reported while the scene is built
    // and woken.
    engine::LogCapture capture;
    SpawnFinger(true, "\"Wobbly\"");
    EXPECT_TRUE(capture.Contains("Wobbly"));
    PressKey(engine::KeyCode::C);
    Frames(40);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "the finger still fades in";
}

}  // namespace
