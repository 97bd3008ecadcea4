// Taps on world markers and on the ground, touches that belong to the interface, drags that pan
// the camera within its limits, pinches, the cooldown between taps, and re-centring.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Log.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/input/GeometryHelpers.h"
#include "game/popups/ICancellableBuildingPopup.h"
#include "game/traffic/TrafficTypes.h"
#include "tests/game/input/InputCameraFixture.h"

namespace {

using engine::TouchPhase;
using input_test::ExpectNear;
using input_test::InputCameraFixture;
using input_test::Vec2;
using input_test::Vec3;

// Stands in for a building popup and counts how often it is cancelled.
class FakePopup : public Game::ICancellableBuildingPopup {
public:
    int cancels = 0;
    void Cancel() override { ++cancels; }

protected:
    // Tracks itself under the interface type, the type by which code that knows nothing of this
    // class can find it.
    void Awake() override { Game::ObjectTrackerExtensions::Track<Game::ICancellableBuildingPopup>(this); }
};

using InputCameraTest = InputCameraFixture;

// Each case spawns its markers, taps once and checks both the ground point and the order of
// events. The markers must be gone and the cooldown over before the next case, which ResetCase
// sees to.
TEST_F(InputCameraTest, TapClicksTheNearestMarkerWithinItsRadiusAfterAnnouncingTheGroundPoint) {
    struct MarkerSetup {
        const char* name;
        Vec3 at;
        float radius;
    };
    struct Case {
        const char* what;
        std::vector<MarkerSetup> markers;
        Vec3 tapOnPlaneOf;    // the tapped point, on the plane of the first marker
        const char* clicked;  // null: none
    };
    // Distances behind the results: 3.45 and 3.55 lie 0.45 and 0.55 from a marker of radius 0.5.
    // With A at 0 and B at 1.5, a tap at 1 is 1 from A and 0.5 from B; a tap at 0.5 turns that
    // round. In the tie both markers are 1 away and the one spawned last wins.
    const Case cases[] = {
        {"on the marker", {{"A", {3, 0, 2}, 0.5f}}, {3, 0, 2}, "A"},
        {"just inside the radius", {{"A", {3, 0, 2}, 0.5f}}, {3.45f, 0, 2}, "A"},
        {"just outside the radius", {{"A", {3, 0, 2}, 0.5f}}, {3.55f, 0, 2}, nullptr},
        {"both circles hold the point: the nearer wins",
         {{"A", {0, 0, 0}, 2}, {"B", {1.5f, 0, 0}, 2}},
         {1, 0, 0},
         "B"},
        {"the nearer wins whatever the order",
         {{"B", {1.5f, 0, 0}, 2}, {"A", {0, 0, 0}, 2}},
         {0.5f, 0, 0},
         "A"},
        {"equal distance: the later marker", {{"A", {-1, 0, 0}, 2}, {"B", {1, 0, 0}, 2}}, {0, 0, 0}, "B"},
        // Measured on the marker's own plane, so a raised marker is hit where it is drawn.
        {"a raised marker", {{"Roof", {2, 3, 1}, 0.5f}}, {2, 3, 1}, "Roof"},
    };
    SpawnRig();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const MarkerSetup& m : c.markers) SpawnMarker(m.name, m.at, m.radius);
        const Vec2 screen = ScreenOf(c.tapOnPlaneOf);
        // The expected point comes from the pose the camera has before the tap. For the raised
        // marker it is 3 units away from the spot below the marker, as a 45° ray travels as far
        // sideways as it drops, so a distance taken on the ground would miss the 0.5 radius.
        const Vec3 ground = GroundUnder(screen);
        Tap(screen);

        // Stops the test on failure, since the next lines read element 0.
        ASSERT_EQ(groundClicks.size(), 1u) << "every accepted tap announces its ground point";
        ExpectNear(groundClicks[0], ground, 1e-3f);
        EXPECT_NEAR(groundClicks[0].y, 0.0f, 1e-4f);
        std::vector<std::string> expected = {"ground"};
        if (c.clicked) expected.push_back(c.clicked);
        EXPECT_EQ(happenings, expected) << "the ground is announced before the marker's event runs";
        ResetCase();
    }
}

TEST_F(InputCameraTest, TouchesThatStartOverOtherInterfaceAreLeftToTheInterface) {
    SpawnRig();
    // A marker right under the button in the bottom-left corner.
    const Vec2 onButton{50, 50};
    // Radius 2 makes the marker reach beyond the button, so the same marker can be tapped both
    // through the button and beside it.
    SpawnMarker("Hidden", GroundUnder(onButton), 2.0f);
    Tap(onButton);
    EXPECT_TRUE(groundClicks.empty());
    EXPECT_TRUE(happenings.empty());

    // Next to the button the same marker is reachable.
    Tap({150, 50});
    EXPECT_EQ(happenings, (std::vector<std::string>{"ground", "Hidden"}));

    // A drag that starts on the button does not pan either.
    const Vec3 before = marker().position();
    // The finger leaves the button on its way up to (50, 350), yet nothing pans: where a touch
    // starts decides who owns it.
    Drag(onButton, onButton + Vec2(0, 300));
    ExpectNear(marker().position(), before, 1e-5f, "a drag from the button");
}

// The limit itself still counts as a tap: 10 units click, 10.5 drag. The scene sets the limit as
// m_maxClickDistance, and at canvas scale 1 these units are pixels.
TEST_F(InputCameraTest, TheClickThresholdSeparatesTapsFromDrags) {
    struct Case {
        const char* what;
        float moved;  // input units; the threshold is 10
        bool tap;
    };
    const Case cases[] = {
        {"still", 0, true}, {"exactly the threshold", 10, true}, {"slightly more", 10.5f, false}};
    SpawnRig();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpawnMarker("A", {0, 0, 0}, 3.0f);
        const Vec3 before = marker().position();
        const Vec2 start = Centre();
        Step({T(0, start, TouchPhase::Began)});
        Step({T(0, start + Vec2(c.moved, 0), TouchPhase::Moved)});
        // Asked while the finger is still down: the drag is recognised on the move, not on
        // release.
        EXPECT_EQ(controller().IsDragging(0), !c.tap);
        Step({T(0, start + Vec2(c.moved, 0), TouchPhase::Ended)});
        const std::vector<std::string> expected =
            c.tap ? std::vector<std::string>{"ground", "A"} : std::vector<std::string>{};
        EXPECT_EQ(happenings, expected);
        // A tap must leave the camera exactly where it was, so movement below the limit is not
        // applied as a small pan.
        if (c.tap)
            ExpectNear(marker().position(), before, 1e-6f, "a tap does not pan");
        else
            EXPECT_GT(glm::distance(marker().position(), before), 0.01f) << "a drag pans";
        ResetCase();
    }
}

// The moves add up without a reset, so each drag starts from the camera position the last one
// left.
TEST_F(InputCameraTest, DraggingKeepsTheGroundUnderTheFinger) {
    const Vec2 moves[] = {{120, 0}, {0, 150}, {-80, -60}, {45, 200}};
    SpawnRig();
    for (const Vec2& move : moves) {
        SCOPED_TRACE(testing::Message() << "move " << move.x << ", " << move.y);
        const Vec2 from = Centre() + Vec2(-30, -40);
        // The ground point under the finger at the start must be under it again at the end. The
        // whole way counts, including the first 10 units in which the touch could still have been
        // a tap; otherwise the ground would lag behind by that much.
        const Vec3 grabbed = GroundUnder(from);
        Drag(from, from + move, 3);
        ExpectNear(GroundUnder(from + move), grabbed, 2e-3f);
        EXPECT_EQ(marker().position().y, 0.0f);
    }
    EXPECT_TRUE(groundClicks.empty()) << "drags are not taps";
}

// The limits come from the scene, -20 to 20 on both x and z. The marker has to stop exactly on
// them, with no overshoot, and stay at height 0.
TEST_F(InputCameraTest, DraggingStopsAtTheCameraLimits) {
    SpawnRig();
    // Dragging left moves the view right: far enough to pass x = 20 several times over.
    for (int i = 0; i < 6; ++i) Drag(Centre() + Vec2(250, 0), Centre() - Vec2(250, 0), 2);
    EXPECT_FLOAT_EQ(marker().position().x, 20.0f);
    // Dragging down moves the view up, towards z = 20.
    for (int i = 0; i < 6; ++i) Drag(Centre() + Vec2(0, 400), Centre() - Vec2(0, 400), 2);
    EXPECT_FLOAT_EQ(marker().position().z, 20.0f);
    EXPECT_EQ(marker().position().y, 0.0f);
    // Twice as many drags, because the marker crosses the full 40 units on both axes. They start
    // at (70, 180), above the 100-pixel button; a start on the button would not pan at all.
    for (int i = 0; i < 12; ++i) Drag(Centre() - Vec2(200, 300), Centre() + Vec2(200, 300), 2);
    ExpectNear(marker().position(), Vec3(-20, 0, -20), 1e-5f, "the opposite corner");
}

TEST_F(InputCameraTest, TapsDuringTheCooldownCloseBuildingPopupsButClickNothing) {
    SpawnRig();
    // The game object owns the component; the test keeps the pointer only to read the counter.
    auto* popup = engine::GameObject::Create("Popup")->AddComponent<FakePopup>();
    SpawnMarker("A", {0, 0, 0}, 2.0f, 0.5f);
    const Vec2 screen = ScreenOf({0, 0, 0});

    Tap(screen);
    EXPECT_EQ(happenings, (std::vector<std::string>{"ground", "A"}));
    EXPECT_EQ(popup->cancels, 1);

    happenings.clear();
    Frames(6);  // 0.13 s after the first tap
    Tap(screen);
    // The ground point is held back as well: a blocked tap leaves no trace apart from closing
    // popups.
    EXPECT_TRUE(happenings.empty()) << "still cooling down";
    EXPECT_EQ(popup->cancels, 2) << "popups close even during the cooldown";

    // The next tap ends 32 frames after the blocked one and 40 after the first, so 0.5 s have
    // passed counted from either.
    Frames(30);
    Tap(screen);
    EXPECT_EQ(happenings, (std::vector<std::string>{"ground", "A"}));
}

TEST_F(InputCameraTest, WithoutAMainCameraTapsDoNothingAndStartNoCooldown) {
    SpawnRig();
    // The 5 s cooldown is what makes the last check meaningful: had the tap without a camera
    // started it, the next tap would come far too early.
    SpawnMarker("A", {0, 0, 0}, 2.0f, 5.0f);
    // Converted now, while there is still a camera to convert with.
    const Vec2 screen = ScreenOf({0, 0, 0});
    camera().SetEnabled(false);
    Tap(screen);
    EXPECT_TRUE(happenings.empty());
    // Found by object name, because camera() goes through Camera::main() and the camera is
    // switched off at this point.
    engine::GameObject::Find("Main Camera")->GetComponent<engine::Camera>()->SetEnabled(true);
    Tap(screen);
    EXPECT_EQ(happenings, (std::vector<std::string>{"ground", "A"}));
}

TEST_F(InputCameraTest, APinchZoomsElasticallyAndTheZoomRollsBackOnceFingersRest) {
    SpawnRig();
    const float start = zoom().currentScrollProgress();
    const float levelAtStart = cameraSize().zoomLevel();
    // 10% of the shorter side (540) with speed 10: one whole zoom range.
    Step({T(0, Centre() - Vec2(50, 0), TouchPhase::Began), T(1, Centre() + Vec2(50, 0), TouchPhase::Began)});
    EXPECT_TRUE(controller().isMultiTouchActive());
    EXPECT_TRUE(zoom().elasticZoomIsActive());
    // The fingers go from 100 to 154 pixels apart. 54 of 540 pixels is 0.1, and times the speed of
    // 10 that makes 1.0 of scroll progress.
    Step({T(0, Centre() - Vec2(77, 0), TouchPhase::Moved), T(1, Centre() + Vec2(77, 0), TouchPhase::Moved)});
    // Progress is not cut off at 1 during the pinch; the overshoot is kept and fed into the damped
    // zoom level.
    EXPECT_NEAR(zoom().currentScrollProgress(), start + 1.0f, 1e-4f);
    const float overscrolled = cameraSize().zoomLevel();
    EXPECT_GT(overscrolled, zoom().ZoomLevelAt(1.0f)) << "past the end it keeps zooming";
    // 2 is the upper zoom limit set in the scene.
    EXPECT_LT(overscrolled, 2.0f) << "but damped";
    EXPECT_GT(overscrolled, levelAtStart);

    // Held still: no roll-back while the pinch goes on.
    Step({T(0, Centre() - Vec2(77, 0), TouchPhase::Stationary),
          T(1, Centre() + Vec2(77, 0), TouchPhase::Stationary)});
    // A third of a second with resting fingers, longer than the roll-back itself needs after the
    // release below.
    Frames(20);
    EXPECT_NEAR(zoom().currentScrollProgress(), start + 1.0f, 1e-4f);
    EXPECT_GT(rig().orthographicSize(), 0.0f);
    const float pinchedSize = rig().orthographicSize();

    Step({T(0, Centre() - Vec2(77, 0), TouchPhase::Ended), T(1, Centre() + Vec2(77, 0), TouchPhase::Ended)});
    EXPECT_FALSE(controller().isMultiTouchActive());
    EXPECT_FALSE(zoom().elasticZoomIsActive());
    Frames(10);
    // The roll-back ends exactly on the end of the range, not merely close to it.
    EXPECT_FLOAT_EQ(zoom().currentScrollProgress(), 1.0f);
    EXPECT_FLOAT_EQ(cameraSize().zoomLevel(), zoom().ZoomLevelAt(1.0f));
    // A smaller zoom level means a larger orthographic size, so more of the city is in view than
    // during the overshoot.
    EXPECT_GT(rig().orthographicSize(), pinchedSize) << "rolling back shows more again";
    EXPECT_TRUE(groundClicks.empty()) << "a pinch is no tap";
}

// Multi-touch stays active until the last finger lifts, so a pinch that ends one finger at a time
// neither jerks the camera nor clicks something.
TEST_F(InputCameraTest, AfterAPinchTheRemainingFingerNeitherDragsNorTapsUntilAllAreUp) {
    SpawnRig();
    SpawnMarker("A", {0, 0, 0}, 3.0f);
    const Vec3 before = marker().position();
    Step({T(0, Centre(), TouchPhase::Began), T(1, Centre() + Vec2(100, 0), TouchPhase::Began)});
    Step({T(0, Centre(), TouchPhase::Stationary), T(1, Centre() + Vec2(100, 0), TouchPhase::Ended)});
    // Moves of 200 and 300 pixels are far past the 10-pixel limit, so with a lone finger they
    // would be a clear drag.
    Step({T(0, Centre() + Vec2(0, 200), TouchPhase::Moved)});
    Step({T(0, Centre() + Vec2(0, 300), TouchPhase::Moved)});
    EXPECT_TRUE(controller().isMultiTouchActive());
    ExpectNear(marker().position(), before, 1e-6f, "no pan with one finger left of a pinch");
    // The finger lifts where it first went down, right over marker A. By distance alone this would
    // be a tap, and still nothing is clicked.
    Step({T(0, Centre(), TouchPhase::Ended)});
    EXPECT_TRUE(happenings.empty());

    // With all fingers up the state is cleared and single touches work again.
    Drag(Centre(), Centre() + Vec2(0, 200));
    EXPECT_GT(glm::distance(marker().position(), before), 0.1f) << "a fresh drag pans";
}

// The first two fingers take the two pinch slots in order and the third waits. When finger 1
// lifts, finger 2 takes its slot while finger 0 keeps its own.
TEST_F(InputCameraTest, AThirdFingerTakesTheSlotOfALiftedPinchFinger) {
    SpawnRig();
    const Vec2 a = Centre() - Vec2(100, 0), b = Centre() + Vec2(100, 0), c = Centre() + Vec2(0, 150);
    Step({T(0, a, TouchPhase::Began), T(1, b, TouchPhase::Began), T(2, c, TouchPhase::Began)});
    EXPECT_EQ(controller().pinchFinger(0), 0);
    EXPECT_EQ(controller().pinchFinger(1), 1);
    Step({T(0, a, TouchPhase::Stationary), T(1, b, TouchPhase::Ended), T(2, c, TouchPhase::Stationary)});
    EXPECT_EQ(controller().pinchFinger(0), 0);
    EXPECT_EQ(controller().pinchFinger(1), 2);
    // Spreading 0 and 2 zooms: the pinch measures two different fingers.
    const float before = zoom().currentScrollProgress();
    // The distance between the two grows from about 180 to 216 pixels, so progress must rise.
    Step({T(0, a - Vec2(20, 0), TouchPhase::Moved), T(2, c + Vec2(0, 30), TouchPhase::Moved)});
    EXPECT_GT(zoom().currentScrollProgress(), before);
}

// Pressing, moving and releasing the button pass through the same tap and drag rules as a finger.
// Each mouse state needs a frame of its own to be noticed.
TEST_F(InputCameraTest, TheLeftMouseButtonActsAsOneFinger) {
    SpawnRig();
    SpawnMarker("A", {1, 0, 1}, 1.0f);
    const Vec2 screen = ScreenOf({1, 0, 1});
    engine->input().SetMouse(screen, true);
    Frames(1);
    engine->input().SetMouse(screen, false);
    Frames(1);
    EXPECT_EQ(happenings, (std::vector<std::string>{"ground", "A"}));

    const Vec2 from = Centre();
    const Vec3 grabbed = GroundUnder(from);
    // The drag starts one frame after the tap, well inside the marker's 0.5 s cooldown: the
    // cooldown holds back taps but not pans.
    engine->input().SetMouse(from, true);
    Frames(1);
    // A single jump of about 108 pixels, enough to turn the press into a drag in one frame.
    engine->input().SetMouse(from + Vec2(60, 90), true);
    Frames(1);
    engine->input().SetMouse(from + Vec2(60, 90), false);
    Frames(1);
    ExpectNear(GroundUnder(from + Vec2(60, 90)), grabbed, 2e-3f, "a mouse drag pans like a finger");
}

// GetFinalCenter tells in advance where the animated move will end, so the test can compare the
// path against it.
TEST_F(InputCameraTest, ReCentringMovesTheMarkerSmoothlyToTheFinalCentre) {
    SpawnRig();
    const Vec3 target{8, 0, 6};
    const Vec3 start = marker().position();
    const Vec3 end = mover().GetFinalCenter(target, start);
    // If the end were the same as the start or the target, the checks below would pass without
    // proving a move or an early stop, so the test gives up here.
    ASSERT_GT(glm::distance(end, start), 1.0f) << "the target is outside the comfort rectangle";
    ASSERT_GT(glm::distance(end, target), 0.5f) << "the camera stops short of the target";

    mover().CenterOnPointAnimated(target);
    Frames(15);  // half of 0.5 s, linear easing
    const Vec3 halfway = marker().position();
    ExpectNear(halfway, (start + end) * 0.5f, 0.05f, "halfway");
    // 35 frames in all, past the 30 that the move takes.
    Frames(20);
    ExpectNear(marker().position(), end, 1e-4f, "at the end");
    EXPECT_FALSE(mover().isAnimating());

    // From there the target is comfortably in view: a second request keeps the camera where it is.
    ExpectNear(mover().GetFinalCenter(target, marker().position()), marker().position(), 1e-5f, "again");
}

// Follows a tap along its whole way: the marker's click event, written as data, calls the slot's
// handler, and the camera is then sent to the slot.
TEST_F(InputCameraTest, TappingABuildingSlotReCentresOnIt) {
    SpawnRig();
    // The slot's tap target calls its press handler from data; the locked slot's target is off.
    Spawn(R"({"objects":[
      {"id":1,"name":"Open","position":[2,0,3],"components":[{"type":"BuildingSlot","id":2,"fields":{
          "m_slotId":"open","m_isUnlockedByDefault":true,"m_input":3}}],
       "children":[{"id":3,"name":"OpenInput","components":[{"type":"InputButtonMarker","fields":{"m_clickRadius":1,
          "m_onClickEvent":[{"target":2,"component":"BuildingSlot","method":"OnBuildingPressed"}]}}]}]},
      {"id":4,"name":"Locked","position":[-2,0,-3],"components":[{"type":"BuildingSlot","id":5,"fields":{
          "m_slotId":"locked","m_input":6}}],
       "children":[{"id":6,"name":"LockedInput","components":[{"type":"InputButtonMarker","fields":{"m_clickRadius":1,
          "m_onClickEvent":[{"target":5,"component":"BuildingSlot","method":"OnBuildingPressed"}]}}]}]}]})");
    // One frame for the slots to settle before the first tap.
    Frames(1);

    Tap(ScreenOf({-2, 0, -3}));
    // Longer than the 30-frame camera move, so a re-centring started by the locked slot would be
    // visible in the marker's position.
    Frames(40);
    ExpectNear(marker().position(), Vec3(0.0f), 1e-6f, "a locked slot takes no taps");

    // Worked out before the tap, while the marker is still at its starting position, as the result
    // depends on it.
    const Vec3 end = mover().GetFinalCenter({2, 0, 3}, marker().position());
    Tap(ScreenOf({2, 0, 3}));
    EXPECT_TRUE(mover().isAnimating());
    Frames(40);
    ExpectNear(marker().position(), end, 1e-4f);
}

// Two ways of moving the camera on its own, following and the animated move, both give way to the
// player's drag.
TEST_F(InputCameraTest, ADragEndsReCentringAndFollowing) {
    SpawnRig();
    engine::GameObject* car = engine::GameObject::Create("Car");
    car->transform().SetPosition({4, 2, -3});
    mover().Follow(&car->transform());
    Frames(1);
    // The car's height of 2 is dropped and the marker stays on the ground. One frame is enough, so
    // following does not ease in.
    ExpectNear(marker().position(), Vec3(4, 0, -3), 1e-5f, "following puts the marker under the object");
    car->transform().SetPosition({5, 2, -2});
    Frames(1);
    ExpectNear(marker().position(), Vec3(5, 0, -2), 1e-5f, "and keeps it there");

    Drag(Centre(), Centre() + Vec2(0, 100));
    EXPECT_EQ(mover().following(), nullptr);
    const Vec3 afterDrag = marker().position();
    // The car moves on after the drag; a camera that still followed it would jump to x = -6.
    car->transform().SetPosition({-6, 0, 0});
    Frames(2);
    ExpectNear(marker().position(), afterDrag, 1e-6f);

    mover().CenterOnPointAnimated({15, 0, 15});
    // 3 of the 30 frames, so the drag interrupts a move that is still running.
    Frames(3);
    ASSERT_TRUE(mover().isAnimating());
    Drag(Centre(), Centre() + Vec2(50, 0));
    EXPECT_FALSE(mover().isAnimating());
}

TEST_F(InputCameraTest, HoldingWATapFollowsTheNearestCarWithinTwoUnits) {
    // The fixture registers no traffic types, so this has to come before the first car is spawned.
    Game::RegisterTrafficTypes();
    SpawnRig();
    auto car = [this](const std::string& name, const Vec3& at) {
        auto roots = Spawn(R"({"objects":[{"name":")" + name + R"(","position":[)" + std::to_string(at.x) +
                           "," + std::to_string(at.y) + "," + std::to_string(at.z) +
                           R"(],"components":[{"type":"Car"}]}]})");
        return &roots.front()->transform();
    };
    engine::Transform* far = car("far", {3.5f, 0, 0});
    engine::Transform* near = car("near", {1, 0.3f, 1});  // its height does not count
    engine::Transform* tie = car("tie", {-1, 0, -1});     // as near as "near": the later one wins
    // Lets the cars start up before the first tap looks for them.
    Frames(1);

    Tap(ScreenOf({0, 0, 0}));
    EXPECT_EQ(mover().following(), nullptr) << "without W a tap follows nothing";

    engine->input().SetKeyHeld(engine::KeyCode::W, true);
    // Following moves the camera: each tap is aimed once the camera has settled.
    const auto tapAt = [this](const Vec3& world) {
        Frames(2);
        Tap(ScreenOf(world));
    };
    // near and tie are both 1.41 from the origin on the ground, and far is 3.5 away, out of reach.
    tapAt({0, 0, 0});
    EXPECT_EQ(mover().following(), tie);
    // far is 0.5 away, while near is 2.24 away and just outside the 2 units.
    tapAt({3, 0, 0});
    EXPECT_EQ(mover().following(), far);
    // near is 0.57 away and tie 2.26. Each successful tap replaces the car followed before.
    tapAt({0.6f, 0, 0.6f});
    EXPECT_EQ(mover().following(), near);
    // The closest car is more than 11 units away, and a tap that finds none does not end the
    // following.
    tapAt({-8, 0, 8});
    EXPECT_EQ(mover().following(), near) << "no car within 2 units: the camera keeps what it follows";
    engine->input().SetKeyHeld(engine::KeyCode::W, false);
}

// The rectangle around the point reaches 2 units one way, 3 the other and 1 to each side. A centre
// inside it is kept; one outside is pulled straight towards the point until it meets the edge.
// From (10, -10) that gives about (1.41, -1.41), from (5, 5) about (0.71, 0.71).
TEST_F(InputCameraTest, ComfortRectangleGivesTheNearestCentreThatFramesThePoint) {
    SpawnRig();  // offsets: top 2, bottom 3, horizontal 1
    const Vec3 o{0, 0, 0};
    // The rectangle's corners around o (k = cos 45°).
    const float k = 0.70710677f;
    const Vec2 top(2 * k, -2 * k), bottom(-3 * k, 3 * k), h(k, k);
    struct Case {
        const char* what;
        Vec3 current;
        bool moves;
    };
    const Case cases[] = {
        {"the point itself", {0, 0, 0}, false},        {"inside", {0.3f, 0, 0.2f}, false},
        {"far out along the top", {10, 0, -10}, true}, {"far out along the bottom", {-10, 0, 10}, true},
        {"far out to the side", {5, 0, 5}, true},      {"far out, other side, raised", {-6, 3, -6}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 result = mover().GetFinalCenter(o, c.current);
        if (!c.moves) {
            // Exact equality: a centre already inside is handed back untouched, so the camera does
            // not creep.
            EXPECT_EQ(result, c.current);
            continue;
        }
        // The result is brought down to the ground even for the case whose current centre is
        // raised to 3.
        EXPECT_EQ(result.y, 0.0f);
        // On the segment from o to the current centre...
        const Vec2 r(result.x, result.z), cur(c.current.x, c.current.z);
        // The point is the origin, so both vectors start from it, and a cross product of zero
        // means they lie on one line.
        EXPECT_NEAR(Game::GeometryHelpers::Cross(r, cur), 0.0f, 1e-3f);
        EXPECT_LT(glm::length(r), glm::length(cur));
        // ...and on the rectangle's boundary: in the rectangle's own axes, on an edge.
        const Vec2 along = glm::normalize(top - bottom), across = glm::normalize(h);
        // a runs along the rectangle from 0 at the bottom edge to 5 at the top; b runs across it
        // from -1 to 1.
        const float a = glm::dot(r - bottom, along), b = glm::dot(r - bottom, across);
        const float length = glm::length(top - bottom), half = glm::length(h);
        // An end edge needs a at 0 or 5 with b within the width; a side edge needs b at -1 or 1
        // with a within the length.
        const bool onEnd =
            (std::fabs(a) < 1e-3f || std::fabs(a - length) < 1e-3f) && std::fabs(b) <= half + 1e-3f;
        const bool onSide = std::fabs(std::fabs(b) - half) < 1e-3f && a >= -1e-3f && a <= length + 1e-3f;
        EXPECT_TRUE(onEnd || onSide) << "result " << r.x << ", " << r.y;
    }
}

TEST_F(InputCameraTest, BadTouchesAndMarkerDataAreLoggedAndSkipped) {
    SpawnRig();
    // Started after the rig is spawned, so messages from building the rig do not count.
    engine::LogCapture capture;
    // The phase is forced to a value that none of the phases used in these tests has, to see how
    // the controller treats a touch it cannot classify.
    Step({T(7, Centre(), static_cast<TouchPhase>(9))});
    EXPECT_TRUE(capture.Contains("phase")) << "the bad phase is named";
    auto roots = Spawn(R"({"objects":[{"name":"Bad","components":[{"type":"InputButtonMarker",
        "fields":{"m_clickRadius":-2,"m_clickCooldown":-1}}]}]})");
    auto* bad = roots.at(0)->GetComponent<Game::InputButtonMarker>();
    // Negative values are replaced by 0.5 for both fields instead of being used.
    EXPECT_EQ(bad->clickRadius(), 0.5f);
    EXPECT_EQ(bad->clickCooldown(), 0.5f);
    EXPECT_TRUE(capture.Contains("m_clickRadius"));
    // The controller carries on.
    Tap(ScreenOf({0, 0, 0}));
    // Exactly one: the bad touch announced nothing, and it did not leave the controller waiting
    // for finger 7 to lift.
    EXPECT_EQ(groundClicks.size(), 1u);
}

}  // namespace
