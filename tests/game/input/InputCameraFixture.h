/*
 * Runs input tests on a small engine without a device: scenes are written as JSON text, built and
 * woken by Spawn, and then driven frame by frame with made-up touches. Step, Tap and Drag set the
 * touches and advance the engine, so the components react as they would in play. What they cause
 * is read back from the scene through the accessors, or from groundClicks and happenings, which
 * the bus subscription and the marker listeners fill. The object tracker and the service table are
 * global, so SetUp and TearDown clear them around each test. SpawnRig has to run before the
 * camera, rig and mover accessors are used.
 */
#pragma once
// A gameplay-like set-up read from scene data: a main camera driven by a rig at 45° pitch framing a
// ground marker, a full-screen input rectangle with a button in the bottom-left corner, and the
// input, camera and zoom components wired together. Screen 540 x 960, canvas scale 1, so input
// units are pixels measured from the screen centre.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/Camera.h"
#include "engine/world/CameraRig.h"
#include "game/city/CityTypes.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/input/CameraMover.h"
#include "game/input/InputButtonMarker.h"
#include "game/input/InputController.h"
#include "game/input/InputTypes.h"
#include "game/input/OrthoCameraSize.h"
#include "game/input/OrthoCameraZoomControls.h"
#include "tests/support/TestEngine.h"

namespace input_test {

using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

// The full-screen input rectangle has an invisible image and the button is its later sibling, so
// the button lies on top in the corner. Tests lean on these numbers: click distance 10, pinch
// speed 10, zoom limits 0.5 to 2, camera limits of 20 units each way and a 0.5 s camera move.
inline const char* kRigScene = R"({"objects":[
  {"id":1,"name":"Main Camera","components":[{"type":"Camera","fields":{}}]},
  {"id":3,"name":"CameraMarker","position":[0,0,0]},
  {"id":2,"name":"CameraRig","components":[{"type":"CameraRig","fields":{"m_target":3,"m_pitch":45,"m_yaw":0,
      "m_distance":50,"m_orthographicSize":5}}]},
  {"id":10,"name":"Canvas","components":[{"type":"RectTransform","fields":{}},{"type":"Canvas","fields":{}},
      {"type":"CanvasScaler","id":13,"fields":{}}],
   "children":[
     {"id":11,"name":"InputRect","components":[
        {"type":"RectTransform","fields":{"m_anchorMin":[0,0],"m_anchorMax":[1,1],"m_sizeDelta":[0,0]}},
        {"type":"Image","fields":{"m_color":[1,1,1,0]}}]},
     {"id":12,"name":"Button","components":[
        {"type":"RectTransform","fields":{"m_anchorMin":[0,0],"m_anchorMax":[0,0],"m_pivot":[0,0],
            "m_sizeDelta":[100,100]}},
        {"type":"Image","fields":{}}]}]},
  {"id":20,"name":"CameraControls","components":[
     {"type":"CameraMover","id":21,"fields":{"m_cameraMarker":3,"m_virtualCamera":2,"m_canvasScaler":13,
        "m_centerOffsetTop":2,"m_centerOffsetBottom":3,"m_centerOffsetHorizontal":1,
        "m_cameraMovementDuration":0.5,"m_cameraMovementEasing":"Linear",
        "m_cameraLimitTopLeft":[-20,20],"m_cameraLimitBottomRight":[20,-20]}},
     {"type":"OrthoCameraSize","id":22,"fields":{"m_camera":2,"m_size":[10,10]}},
     {"type":"OrthoCameraZoomControls","id":23,"fields":{"m_zoomLimits":[0.5,2],"m_zoomCurve":[[0,0],[1,1]],
        "m_cameraSize":22}},
     {"type":"InputController","id":24,"fields":{"m_inputRectTransform":11,"m_zoomControls":23,
        "m_cameraMover":21,"m_maxClickDistance":10,"m_pinchZoomingSpeed":10}}]}
]})";

class InputCameraFixture : public ::testing::Test {
protected:
    // Scenes name their component types as text, so the types must be registered before the first
    // Spawn. Traffic types are not among them; a test that needs cars registers those itself.
    static void SetUpTestSuite() {
        engine::RegisterEngineTypes();
        Game::RegisterCityTypes();
        Game::RegisterInputTypes();
    }

    void SetUp() override {
        Game::ObjectTracker::Clear();
        Game::Services::Set<Game::IEventBus>(&bus);
        engine::Screen::SetSize(540, 960);
        // The handler captures this and writes to the fixture's records, so the fixture has to
        // outlive the subscription.
        m_groundClicks = bus.Subscribe<Game::OnClickEvent>([this](const Game::OnClickEvent& e) {
            groundClicks.push_back(e.position);
            happenings.push_back("ground");
        });
    }
    void TearDown() override {
        // The engine goes down first, while the bus is still registered, so components that reach
        // for it during shutdown still find it.
        engine.Shutdown();
        Game::Services::Set<Game::IEventBus>(nullptr);
        Game::ObjectTracker::Clear();
    }

    // Ids are local to one document, so a test may reuse ids 1 to 6 in a second document although
    // the rig has taken some of them.
    std::vector<engine::GameObject*> Spawn(const std::string& document) {
        auto roots = engine::SceneBuilder::BuildFromText(document, "test", engine->scenes().GetActiveScene(),
                                                         nullptr, engine->resources());
        // Waking starts after the whole document is built, so an Awake can rely on references to
        // objects under other roots.
        for (engine::GameObject* root : roots) engine::SceneBuilder::WakeUp(root);
        return roots;
    }
    // Loads the rig and runs one frame so that the camera pose is applied.
    void SpawnRig() {
        Spawn(kRigScene);
        Frames(1);
    }
    // A tap target at a world point; its clicks are recorded under its name.
    Game::InputButtonMarker* SpawnMarker(const std::string& name, const Vec3& at, float radius,
                                         float cooldown = 0.5f) {
        // The name goes into the JSON as it is, so it must not contain quotes or backslashes. The
        // numbers are written with six decimals.
        const std::string doc =
            R"({"objects":[{"name":")" + name + R"(","position":[)" + std::to_string(at.x) + "," +
            std::to_string(at.y) + "," + std::to_string(at.z) +
            R"(],"components":[{"type":"InputButtonMarker","fields":{"m_clickRadius":)" +
            std::to_string(radius) + R"(,"m_clickCooldown":)" + std::to_string(cooldown) + "}}]}]}";
        auto roots = Spawn(doc);
        auto* marker = roots.at(0)->GetComponent<Game::InputButtonMarker>();
        m_markers.push_back(roots.at(0));
        // name is captured by value, since the listener outlives this call.
        marker->onClickEvent().AddListener([this, name] { happenings.push_back(name); });
        return marker;
    }

    // Removes the markers, lets any cooldown pass and clears the records, for the next case.
    void ResetCase() {
        for (engine::GameObject* go : m_markers) engine::Object::Destroy(go);
        m_markers.clear();
        // 40 frames are 0.67 s, enough for the default cooldown of 0.5 s but not for a marker
        // spawned with a much longer one.
        Frames(40);
        // Undoes the pan of the last case; the frame after it lets the rig move the camera back
        // before the next case converts points.
        marker().SetPosition(Vec3(0.0f));
        Frames(1);
        groundClicks.clear();
        happenings.clear();
    }

    void Frames(int n = 1, float dt = 1.0f / 60.0f) { engine.Frames(n, dt); }
    // One frame with these touches reported.
    void Step(const std::vector<Touch>& touches) {
        // Touches are set before the frame runs, so the components see them in that same frame.
        engine->input().SetTouches(touches);
        Frames(1);
    }
    static Touch T(int id, const Vec2& position, TouchPhase phase) {
        Touch t;
        t.fingerId = id;
        t.position = position;
        t.phase = phase;
        return t;
    }
    // A finger down and up at one point, on two frames.
    void Tap(const Vec2& screen, int id = 0) {
        Step({T(id, screen, TouchPhase::Began)});
        Step({T(id, screen, TouchPhase::Ended)});
    }
    // Down at from, moved in `steps` frames to to, then up at to.
    void Drag(const Vec2& from, const Vec2& to, int steps = 4, int id = 0) {
        // With steps = 4 the moves report 25, 50, 75 and 100% of the way, so the finger is already
        // at its end point when it lifts.
        Step({T(id, from, TouchPhase::Began)});
        for (int i = 1; i <= steps; ++i)
            Step({T(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)),
                    TouchPhase::Moved)});
        Step({T(id, to, TouchPhase::Ended)});
    }

    // Needs an enabled main camera. To switch a disabled one back on, look it up by object name
    // instead.
    engine::Camera& camera() { return *engine::Camera::main(); }
    engine::CameraRig& rig() {
        return *engine::GameObject::Find("CameraRig")->GetComponent<engine::CameraRig>();
    }
    engine::Transform& marker() { return engine::GameObject::Find("CameraMarker")->transform(); }
    engine::GameObject& controls() { return *engine::GameObject::Find("CameraControls"); }
    Game::CameraMover& mover() { return *controls().GetComponent<Game::CameraMover>(); }
    Game::InputController& controller() { return *controls().GetComponent<Game::InputController>(); }
    Game::OrthoCameraZoomControls& zoom() {
        return *controls().GetComponent<Game::OrthoCameraZoomControls>();
    }
    Game::OrthoCameraSize& cameraSize() { return *controls().GetComponent<Game::OrthoCameraSize>(); }

    Vec2 ScreenOf(const Vec3& world) {
        const Vec3 screen = camera().WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    // Where the view ray through a screen point meets the ground.
    Vec3 GroundUnder(const Vec2& screen) {
        // The ground is the plane y = 0. A ray that misses it fails the test but does not stop it,
        // and the result is then a point at distance 0 on the ray.
        const engine::Ray ray = camera().ScreenPointToRay(screen);
        float distance = 0;
        EXPECT_TRUE(engine::RaycastGround(ray, distance));
        return ray.GetPoint(distance);
    }
    static Vec2 Centre() { return {270, 480}; }

    // Declared before the engine, which is built from its path, and therefore also destroyed after
    // it.
    testing_support::TempContent content;
    testing_support::TestEngine engine{content.path()};
    Game::DefaultEventBus bus{true};
    std::vector<Vec3> groundClicks;
    // Ground clicks and marker names share this one list, so a test can check their order as well
    // as their number.
    std::vector<std::string> happenings;

private:
    // Declared after bus, so this handle is released before the bus is destroyed.
    std::shared_ptr<Game::ISubscription> m_groundClicks;
    std::vector<engine::GameObject*> m_markers;
};

// Compares each axis on its own, so the distance between the points may be somewhat more than the
// tolerance.
inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance,
                       const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace input_test
