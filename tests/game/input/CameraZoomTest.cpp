// The zoom position and its elastic ends, the reset to zoom level 1, wheel and key input, and the
// orthographic size that fits the wanted area on screens of any shape.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/Log.h"
#include "tests/game/input/InputCameraFixture.h"

namespace {

using input_test::InputCameraFixture;
using input_test::Vec2;

// Checks the path from input to picture: wheel, key or elastic scroll moves a scroll progress, the
// progress gives a zoom level through the limits and the curve, and the level with the wanted area
// sets the orthographic size of the rig. Progress from 0 to 1 is the free range, and values
// outside it are damped and later rolled back. Each test first spawns its own camera objects and
// keeps pointers to their components. Changes are then made through input or direct calls, and
// frames are run before the results that depend on them are read.
class CameraZoomTest : public InputCameraFixture {
protected:
    // A camera with its own rig, size and zoom controls.
    void SpawnZoom(const std::string& limits, const std::string& curve, const std::string& size = "[10,10]") {
        // A second call replaces the earlier camera. The frame after it lets the destruction
        // finish, so that two main cameras do not exist side by side.
        for (engine::GameObject* go : m_spawned) engine::Object::Destroy(go);
        Frames(1);
        // The numbers tie the components together: the size finds the rig by id 3, and the zoom
        // controls find the size by id 4.
        m_spawned = Spawn(R"({"objects":[
          {"id":1,"name":"Main Camera","components":[{"type":"Camera","fields":{}}]},
          {"id":2,"name":"Zoom","components":[
             {"type":"CameraRig","id":3,"fields":{"m_pitch":60}},
             {"type":"OrthoCameraSize","id":4,"fields":{"m_camera":3,"m_size":)" +
                          size + R"(}},
             {"type":"OrthoCameraZoomControls","id":5,"fields":{"m_zoomLimits":)" +
                          limits + R"(,"m_zoomCurve":)" + curve + R"(,"m_cameraSize":4}}]}]})");
        // Index 1 is the object named Zoom, the second in the list. The pointers must be fetched
        // again after each spawn, as the old components are destroyed.
        m_zoom = m_spawned.at(1)->GetComponent<Game::OrthoCameraZoomControls>();
        m_size = m_spawned.at(1)->GetComponent<Game::OrthoCameraSize>();
        m_rig = m_spawned.at(1)->GetComponent<engine::CameraRig>();
    }

    std::vector<engine::GameObject*> m_spawned;
    Game::OrthoCameraZoomControls* m_zoom = nullptr;
    Game::OrthoCameraSize* m_size = nullptr;
    engine::CameraRig* m_rig = nullptr;
};

TEST_F(CameraZoomTest, OverscrollIsDampedMoreTheFartherItGoes) {
    SpawnZoom("[0.5,2]", "[[0,0],[1,1]]");
    struct Case {
        float p, resolved;
    };
    // Forces 10 at both ends.
    const Case cases[] = {{0.25f, 0.25f},    {0, 0}, {1, 1}, {1.5f, 1 + 0.5f / 6}, {-0.5f, -0.5f / 6},
                          {3, 1 + 2.0f / 21}};
    for (const Case& c : cases)
        EXPECT_NEAR(m_zoom->ResolveSpecificScrollProgress(c.p), c.resolved, 1e-5f) << "p = " << c.p;

    // The sweep checks that damping never turns back or flattens out. As the excess grows its
    // share nears 1 / 10, hence the bounds 1.1 and -0.1.
    float previous = m_zoom->ResolveSpecificScrollProgress(-50);
    for (float p = -49; p <= 50; p += 0.5f) {
        const float resolved = m_zoom->ResolveSpecificScrollProgress(p);
        EXPECT_GT(resolved, previous) << "p = " << p;
        EXPECT_LT(resolved, 1.1f) << "never beyond 1 + 1 / force";
        EXPECT_GT(resolved, -0.1f);
        previous = resolved;
    }
}

TEST_F(CameraZoomTest, ResetZoomShowsZoomLevelOneAndStaysThere) {
    struct Case {
        const char* what;
        const char* limits;
        const char* curve;
        bool reachable;
    };
    // Level 1 lies at a different progress in each reachable row. In the bent curve the blend 0.2
    // gives 0.5 + 0.2 * 2.5 = 1, right at the key for progress 0.5.
    const Case cases[] = {
        {"linear", "[0.5,2]", "[[0,0],[1,1]]", true},
        {"bent curve", "[0.5,3]", "[[0,0],[0.5,0.2],[1,1]]", true},
        {"curve keys out of order", "[0.25,1.5]", "[[1,1],[0,0],[0.6,0.9]]", true},
        // Level 1 cannot be shown: the nearer end of the free range, with nothing left to roll back.
        {"every level above 1", "[2,4]", "[[0,0],[1,1]]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpawnZoom(c.limits, c.curve);
        // With limits 2 to 4 the lowest level, 2, is the closest to 1, and it sits at progress 0.
        const float level = c.reachable ? 1.0f : m_zoom->ZoomLevelAt(0.0f);
        if (!c.reachable) {
            EXPECT_EQ(m_zoom->currentScrollProgress(), 0.0f);
        }
        EXPECT_NEAR(m_size->zoomLevel(), level, 1e-4f) << "when created";
        EXPECT_GE(m_zoom->currentScrollProgress(), 0.0f);
        EXPECT_LE(m_zoom->currentScrollProgress(), 1.0f);
        // Were the reset to leave the progress outside 0 to 1, the roll back would move the zoom
        // during these frames.
        Frames(20);
        EXPECT_NEAR(m_size->zoomLevel(), level, 1e-4f) << "after some frames";
    }
}

TEST_F(CameraZoomTest, TheWheelZoomsAndTheZKeyResets) {
    SpawnZoom("[0.5,2]", "[[0,0],[1,1]]");
    const float start = m_zoom->currentScrollProgress();
    // Two wheel steps at speed 0.1 move the progress by 0.2, from about 0.33 to 0.53.
    engine->input().AddWheel(2);  // speed 0.1
    Frames(1);
    EXPECT_NEAR(m_zoom->currentScrollProgress(), start + 0.2f, 1e-5f);
    EXPECT_GT(m_size->zoomLevel(), 1.0f) << "wheel away from the user zooms in";
    const float zoomedInSize = m_rig->orthographicSize();

    engine->input().AddWheel(0.005f);  // below the smallest step
    Frames(1);
    EXPECT_NEAR(m_zoom->currentScrollProgress(), start + 0.2f, 1e-5f);

    // Four steps back take the progress to about 0.13, below the 0.33 where level 1 lies, so more
    // of the city is shown.
    engine->input().AddWheel(-4);
    Frames(1);
    EXPECT_LT(m_size->zoomLevel(), 1.0f);
    EXPECT_GT(m_rig->orthographicSize(), zoomedInSize);

    // The key is held for one frame only, and the reset must have happened within it.
    engine->input().SetKeyHeld(engine::KeyCode::Z, true);
    Frames(1);
    engine->input().SetKeyHeld(engine::KeyCode::Z, false);
    EXPECT_NEAR(m_size->zoomLevel(), 1.0f, 1e-4f);
}

TEST_F(CameraZoomTest, OverscrollRollsBackOnlyAfterInputStopsAndNoPinchHolds) {
    SpawnZoom("[0.5,2]", "[[0,0],[1,1]]");
    struct Case {
        const char* what;
        float push;
        float end;
    };
    // The reset puts the progress near 0.33, so the pushes reach about -0.57 and 1.73, well
    // outside the free range on either side.
    const Case cases[] = {{"past the far end", -0.9f, 0.0f}, {"past the close end", 1.4f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_zoom->ResetZoom();
        m_zoom->SetElasticZoomIsActive(true);
        m_zoom->ApplyElasticScroll(c.push);
        const float pushed = m_zoom->currentScrollProgress();
        Frames(30);
        EXPECT_FLOAT_EQ(m_zoom->currentScrollProgress(), pushed) << "held by a pinch";

        m_zoom->SetElasticZoomIsActive(false);
        // A tiny push after the pinch ends starts the waiting time anew. It also shows that the
        // position is still untouched three frames later.
        m_zoom->ApplyElasticScroll(c.push > 0 ? 0.01f : -0.01f);
        Frames(3);  // 0.05 s since the last input
        EXPECT_FLOAT_EQ(m_zoom->currentScrollProgress(), pushed + (c.push > 0 ? 0.01f : -0.01f));
        Frames(10);
        // The roll back must stop exactly on the end, not just near it.
        EXPECT_FLOAT_EQ(m_zoom->currentScrollProgress(), c.end);
        EXPECT_NEAR(m_size->zoomLevel(), m_zoom->ZoomLevelAt(c.end), 1e-6f);
    }
}

TEST_F(CameraZoomTest, TheSizeFitsTheWantedAreaOnEveryScreenShape) {
    struct Case {
        int width, height;
        Vec2 size;
        float zoom;
    };
    const Case cases[] = {
        {540, 960, {10, 10}, 1},   {960, 540, {10, 10}, 1},  {1000, 1000, {20, 8}, 2},
        {540, 960, {6, 30}, 0.5f}, {800, 600, {10, 10}, 50},  // at least one unit shown each way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " size " << c.size.x << "x"
                                        << c.size.y << " zoom " << c.zoom);
        // The screen gets its shape before the camera is made, so the first fit already uses it.
        engine::Screen::SetSize(c.width, c.height);
        SpawnZoom("[0.5,2]", "[[0,0],[1,1]]",
                  "[" + std::to_string(c.size.x) + "," + std::to_string(c.size.y) + "]");
        // Otherwise the controls could put their own level over the one set below.
        m_zoom->SetEnabled(false);  // the zoom level is set by hand here
        m_size->SetZoomLevel(c.zoom);
        Frames(1);
        // Zoom 50 would ask for 10 / 50 = 0.2 units, which is raised to 1. Zoom 0.5 turns 6 x 30
        // into 12 x 60.
        const Vec2 wanted = glm::max(c.size / c.zoom, Vec2(1.0f));
        const Vec2 visible = engine::Camera::main()->visibleSize();
        EXPECT_GE(visible.x, wanted.x - 1e-3f);
        EXPECT_GE(visible.y, wanted.y - 1e-3f);
        // Both sides must fit, but only one can be exact on most shapes: 10 x 10 on a 960 x 540
        // screen is tight in height and shows about 17.8 units across.
        EXPECT_TRUE(std::fabs(visible.x - wanted.x) < 1e-3f || std::fabs(visible.y - wanted.y) < 1e-3f)
            << "tight on one side: " << visible.x << " x " << visible.y;
    }
}

TEST_F(CameraZoomTest, TheSizeIsAppliedOnlyWhenZoomOrScreenShapeChange) {
    SpawnZoom("[0.5,2]", "[[0,0],[1,1]]");
    Frames(1);
    const float fitted = m_rig->orthographicSize();
    // An odd value that the fit would not give, so any new fit during the next frames shows up.
    m_rig->SetOrthographicSize(42);  // someone else's change survives while nothing changes
    Frames(3);
    EXPECT_FLOAT_EQ(m_rig->orthographicSize(), 42);
    engine::Screen::SetSize(960, 540);
    Frames(1);
    EXPECT_NE(m_rig->orthographicSize(), 42);
    EXPECT_NE(m_rig->orthographicSize(), fitted);
}

TEST_F(CameraZoomTest, BadZoomDataIsLoggedAndReplaced) {
    // Opened before the spawn, because the messages are written while the components are being
    // created.
    engine::LogCapture capture;
    SpawnZoom("[0.5,2]", "[]", "[-3,10]");
    EXPECT_TRUE(capture.Contains("no zoom curve"));
    EXPECT_TRUE(capture.Contains("m_size"));
    EXPECT_NEAR(m_size->zoomLevel(), 1.0f, 1e-4f) << "a straight blend stands in for the curve";
    Frames(1);
    EXPECT_GT(m_rig->orthographicSize(), 0.0f);
}

}  // namespace
