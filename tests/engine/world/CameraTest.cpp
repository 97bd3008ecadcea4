// The orthographic camera, its screen and world conversions, the rig that frames a ground marker,
// and a camera set-up read from a scene file.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/Camera.h"
#include "engine/world/CameraRig.h"
#include "engine/world/MeshShape.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Camera;
using engine::CameraRig;
using engine::GameObject;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// Each component is compared on its own, so the tolerance bounds every axis and not the distance
// between the points.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Two rotations are the same when they move the basis vectors to the same places.
void ExpectSameRotation(const Quat& a, const Quat& b, const std::string& what) {
    // A quaternion and its negative describe the same rotation, so comparing the four components
    // directly could fail for equal rotations.
    for (const Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)})
        ExpectNear(a * axis, b * axis, 1e-3f, what);
}

// The fixture gives every test a fresh engine and a 540 x 960 screen, which the pixel values in
// the tests depend on. Cameras are made as scene objects, so tests hold plain pointers and do not
// delete them.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineTypes();
        engine::Screen::SetSize(540, 960);
    }

    // The angles are pitch, yaw and roll in degrees. The orthographic size is half the visible
    // height, so the default of 5 shows 10 world units from bottom to top.
    Camera* MakeCamera(const Vec3& position, const Vec3& eulerDegrees, float size = 5.0f) {
        GameObject* go = GameObject::Create("Main Camera");
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(eulerDegrees);
        Camera* camera = go->AddComponent<Camera>();
        camera->SetOrthographicSize(size);
        return camera;
    }

    // Where the ray through a screen point meets the ground.
    static Vec3 GroundHit(const Camera& camera, const Vec2& screen) {
        const engine::Ray ray = camera.ScreenPointToRay(screen);
        float distance = -1;
        // A miss is recorded without stopping, since a fatal assertion cannot be used in a
        // function that returns a value. The caller still gets a point, so its own comparison may
        // fail as well.
        EXPECT_TRUE(engine::RaycastGround(ray, distance)) << "the ray misses the ground";
        return ray.GetPoint(distance);
    }

    // The casts come before the division, so an odd screen size keeps its half pixel.
    static Vec2 Centre() {
        return {static_cast<float>(engine::Screen::width()) / 2,
                static_cast<float>(engine::Screen::height()) / 2};
    }

    // The member is built before SetUp runs and shares its name with the namespace. That works
    // because a name in front of "::" is looked up among namespaces and types only, so
    // "engine.Frames" means this object and "engine::Screen" the namespace.
    testing_support::TestEngine engine;
};

// The rotation is compared and not the angles, because different triples can describe the same
// rotation: a pitch of 120 may come back as a smaller pitch with yaw and roll turned by 180.
TEST_F(CameraTest, EulerAnglesRoundTripToTheSameRotation) {
    const Vec3 cases[] = {{45, 0, 0},         {-30, 0, 0}, {30, 60, 0},   {10, 20, 30},    {-45, 200, 15},
                          {50, 135, 0},       {120, 0, 0}, {0, 0, -120},  {60, -135, 170}, {89.5f, 30, 20},
                          {-89.5f, 75, -170}, {90, 30, 0}, {-90, 30, 20}, {89.9f, -45, 10}};
    for (const Vec3& degrees : cases) {
        const Quat q = engine::QuatFromEulerDegrees(degrees);
        const Vec3 back = engine::EulerDegreesFromQuat(q);
        const std::string what = "euler " + std::to_string(degrees.x) + ", " + std::to_string(degrees.y) +
                                 ", " + std::to_string(degrees.z);
        ExpectSameRotation(engine::QuatFromEulerDegrees(back), q, what);
        for (int i = 0; i < 3; ++i) {
            // Angles come back in the half-open range from 0 to 360, so a negative input returns
            // as an equivalent such as 330 for -30, and a full turn has to be reported as 0.
            EXPECT_GE(back[i], 0.0f) << what;
            EXPECT_LT(back[i], 360.0f) << what;
        }
    }
    // Non-unit quaternions describe the same rotation.
    const Quat q = engine::QuatFromEulerDegrees({20, 40, 60});
    ExpectSameRotation(engine::QuatFromEulerDegrees(engine::EulerDegreesFromQuat(q * 3.0f)), q,
                       "scaled quaternion");
}

TEST_F(CameraTest, PitchedDownCameraSeesTheGroundAhead) {
    // Pitch then yaw: [45, 0, 0] looks down at 45 degrees along +z; [45, 90, 0] along +x.
    struct Case {
        Vec3 euler;
        Vec3 expectedHit;
    } cases[] = {{{45, 0, 0}, {0, 0, 10}}, {{45, 90, 0}, {10, 0, 0}}, {{90, 0, 0}, {0, 0, 0}}};
    // From a height of 10, a view pitched 45 degrees down travels as far forward as it falls, so
    // it meets the ground 10 units ahead. At 90 it lands directly below the camera, whatever the
    // yaw.
    for (const Case& c : cases) {
        Camera* camera = MakeCamera({0, 10, 0}, c.euler);
        ExpectNear(GroundHit(*camera, Centre()), c.expectedHit, 1e-3f, "screen centre");
        // The camera goes immediately, without waiting for a frame, so the next row starts with no
        // camera left over.
        engine::Object::DestroyImmediate(&camera->gameObject());
    }
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    Camera* camera = MakeCamera({3, 20, -7}, {50, 135, 0}, 8.0f);
    // The points include the camera's own position, where the depth is 0, and (-12, 3, 8), which
    // lies about 0.6 units behind it. The conversion has to be reversible there too, so depth must
    // not be clamped.
    const Vec3 worldPoints[] = {{0, 0, 0}, {5, 0, 5}, {-12, 3, 8}, {3, 20, -7}, {100, -4, 0.5f}};
    for (const Vec3& world : worldPoints) {
        const Vec3 screen = camera->WorldToScreenPoint(world);
        ExpectNear(camera->ScreenToWorldPoint(screen), world, 1e-3f, "world point back from the screen");
    }
    // At size 8 the 960 pixels cover 16 world units, or 60 pixels per unit. A rounding error in
    // world space therefore appears 60 times larger in pixels, and the tolerance is wider than for
    // the world points.
    const Vec3 screenPoints[] = {{0, 0, 1}, {540, 960, 10}, {270, 480, 0.3f}, {12.5f, 900, 55}};
    for (const Vec3& screen : screenPoints)
        ExpectNear(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen)), screen, 2e-3f,
                   "screen point back");
}

TEST_F(CameraTest, ScreenPointsMapToTheVisibleRectangle) {
    // Unrotated at the origin: the view is 2 * 5 * (540 / 960) wide and 10 high.
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0}, 5.0f);
    const float halfWidth = 5.0f * 540.0f / 960.0f;
    // Half the width is 2.8125 units. The last point is halfway to the right edge and halfway to
    // the bottom, so it lands at 3/4 of 540 = 405 and 1/4 of 960 = 240. Depth passes through
    // unchanged and does not shift x or y, as there is no perspective.
    struct Case {
        Vec3 world;
        Vec3 screen;
    } cases[] = {{{0, 0, 10}, {270, 480, 10}},
                 {{halfWidth, 5, 3}, {540, 960, 3}},
                 {{-halfWidth, -5, 1}, {0, 0, 1}},
                 {{halfWidth / 2, -2.5f, -4}, {405, 240, -4}}};  // behind the camera: negative depth
    for (const Case& c : cases)
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 1e-3f, "to the screen");
}

TEST_F(CameraTest, RaysAreParallelAlongForwardFromTheNearPlane) {
    Camera* camera = MakeCamera({1, 15, 2}, {50, 30, 0});
    // The near plane is moved to 0.5 so that the origin check has a known distance to find.
    camera->SetClipPlanes(0.5f, 200.0f);
    const Vec3 forward = camera->transform().forward();
    for (const Vec2 screen : {Vec2(0, 0), Vec2(540, 960), Vec2(100, 700), Centre()}) {
        const engine::Ray ray = camera->ScreenPointToRay(screen);
        ExpectNear(ray.direction, forward, 1e-5f, "direction");
        // Projecting the offset on the forward direction leaves out the sideways shift of each
        // pixel, so every ray must start exactly 0.5 in front of the camera.
        EXPECT_NEAR(glm::dot(ray.origin - camera->transform().position(), forward), 0.5f, 1e-4f)
            << "near plane";
    }
}

TEST_F(CameraTest, MatricesAgreeWithTheScreenConversion) {
    Camera* camera = MakeCamera({4, 12, -3}, {40, 210, 0}, 6.0f);
    // Planes at 1 and 101 make the depth range 100 units, so a point at depth 51 maps to (51 - 1)
    // / 100 * 2 - 1 = 0, the middle of the range.
    camera->SetClipPlanes(1.0f, 101.0f);
    const glm::mat4 viewProjection = camera->projectionMatrix() * camera->viewMatrix();
    for (const Vec3 world : {Vec3(0, 0, 0), Vec3(3, 1, 9), Vec3(-6, 0, -2)}) {
        const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
        // Normalised coordinates run from -1 to 1, so adding 1 and halving gives the share of the
        // screen, which is then scaled to pixels. Drawing and picking would drift apart if the
        // matrices and WorldToScreenPoint disagreed.
        const Vec3 ndc = Vec3(clip) / clip.w;
        const Vec3 screen = camera->WorldToScreenPoint(world);
        EXPECT_NEAR((ndc.x + 1) / 2 * 540.0f, screen.x, 1e-2f);
        EXPECT_NEAR((ndc.y + 1) / 2 * 960.0f, screen.y, 1e-2f);
        // Depth runs from -1 at the near plane to +1 at the far plane.
        EXPECT_NEAR(ndc.z, (screen.z - 1.0f) / 100.0f * 2.0f - 1.0f, 1e-4f);
    }
}

// The main camera is the earliest one in enabling order that is enabled, active and marked as
// main. With no camera at all the result is null, so callers have to check it.
TEST_F(CameraTest, MainIsTheFirstEnabledLiveMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* second = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* other = MakeCamera({0, 0, 0}, {0, 0, 0});
    other->SetIsMain(false);
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), second) << "re-enabling puts a camera at the end of the order";
    // Destroy is used without running a frame, so the lookup itself has to skip a camera that is
    // already marked for destruction.
    engine::Object::Destroy(second);
    EXPECT_EQ(Camera::main(), first) << "a destroyed camera is gone at once";
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << "an inactive camera and one not marked main are skipped";
    engine.Frames(1);
    // Only the camera not marked as main is left: one was destroyed and the other is inactive. The
    // list therefore holds enabled cameras whether or not they are main.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST_F(CameraTest, BadSizesAndScreensAreRefusedWithALogLine) {
    Camera* camera = MakeCamera({0, 10, 0}, {90, 0, 0}, 4.0f);
    engine::LogCapture log;
    // Zero, negative, NAN and infinite sizes are each refused with one error, so the loop gives
    // four and the size stays 4.
    for (const float bad : {0.0f, -3.0f, std::nanf(""), INFINITY}) camera->SetOrthographicSize(bad);
    EXPECT_EQ(camera->orthographicSize(), 4.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "orthographic size"), 4);
    // The far plane must lie beyond the near one, or the depth range would be negative.
    camera->SetClipPlanes(10.0f, 5.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "clip planes"), 1);

    // A zero height would make the aspect ratio a division by zero. Falling back to 1 x 1 pixels
    // gives an aspect of 1 and finite rays, and although both the ray and the aspect read the
    // screen, the warning appears once.
    engine::Screen::SetSize(0, 0);
    const Vec3 hit = GroundHit(*camera, {0, 0});
    EXPECT_TRUE(std::isfinite(hit.x) && std::isfinite(hit.z)) << "an unsized screen falls back to 1x1 pixels";
    EXPECT_FLOAT_EQ(camera->aspect(), 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Screen size 0x0"), 1) << "logged once, not per call";
}

class CameraRigTest : public CameraTest {
protected:
    // The marker is handed back through the reference so that tests can move or destroy it. No
    // camera is assigned, so the rig drives the main camera until a test calls SetCamera.
    CameraRig* MakeRig(GameObject*& marker, float pitch, float yaw, float size) {
        marker = GameObject::Create("CameraMarker");
        GameObject* rigObject = GameObject::Create("Rig");
        CameraRig* rig = rigObject->AddComponent<CameraRig>();
        rig->SetTarget(&marker->transform());
        rig->SetPitch(pitch);
        rig->SetYaw(yaw);
        rig->SetOrthographicSize(size);
        return rig;
    }
};

TEST_F(CameraRigTest, TheCentreRayHitsTheFramedMarker) {
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    struct Case {
        float pitch, yaw;
        Vec3 marker;
    } cases[] = {{50, 0, {0, 0, 0}}, {50, 135, {12, 0, -4}}, {30, -60, {-7, 0, 25}}, {90, 10, {3, 0, 3}}};
    for (const Case& c : cases) {
        GameObject* marker = nullptr;
        CameraRig* rig = MakeRig(marker, c.pitch, c.yaw, 7.0f);
        marker->transform().SetPosition(c.marker);
        // The rig moves the camera during a frame and not in its setters, so the pose can be
        // checked only after one has run.
        engine.Frames(1);
        ExpectNear(GroundHit(*camera, Centre()), c.marker, 1e-3f, "centre of the view");
        EXPECT_FLOAT_EQ(camera->orthographicSize(), 7.0f);
        ExpectNear(camera->transform().forward(), rig->transform().forward(), 1e-5f,
                   "rig carries the view's pose");
        // The height of the forward vector is minus the sine of the pitch, about -0.766 for 50
        // degrees. The tolerance is wide because the arcsine is very steep near 1, which is where
        // the 90-degree row falls.
        EXPECT_NEAR(glm::degrees(std::asin(-camera->transform().forward().y)), c.pitch, 1e-2f);

        // The marker moves; the view follows after the next frame's updates.
        marker->transform().SetPosition(c.marker + Vec3(5, 0, -3));
        engine.Frames(1);
        ExpectNear(GroundHit(*camera, Centre()), c.marker + Vec3(5, 0, -3), 1e-3f, "after the marker moved");
        // The rig has to go before the next row makes its own, or two rigs would both drive the
        // one main camera.
        engine::Object::DestroyImmediate(&rig->gameObject());
        engine::Object::DestroyImmediate(marker);
    }
}

// The visible width is twice the size times the aspect: size 5 gives 10 * 540 / 960 = 5.625 units.
TEST_F(CameraRigTest, OrthographicSizeSetsTheVisibleGroundWidth) {
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    GameObject* marker = nullptr;
    CameraRig* rig = MakeRig(marker, 50, 45, 5.0f);
    for (const float size : {5.0f, 10.0f, 2.5f}) {
        rig->SetOrthographicSize(size);
        engine.Frames(1);
        // Both points are at mid-height. The rig has no roll, so the screen's horizontal axis runs
        // parallel to the ground and the pitch does not stretch the measured width.
        const Vec3 left = GroundHit(*camera, {0, 480});
        const Vec3 right = GroundHit(*camera, {540, 480});
        EXPECT_NEAR(glm::length(right - left), 2.0f * size * 540.0f / 960.0f, 1e-3f) << "size " << size;
        // The dot product equals the length only if the line between the hits points exactly along
        // the rig's right direction, so this checks direction as well as side.
        EXPECT_NEAR(glm::dot(right - left, rig->right()), glm::length(right - left), 1e-3f)
            << "across the view";
    }
    engine::LogCapture log;
    rig->SetOrthographicSize(-1.0f);
    // The refused value leaves 2.5, the last size set by the loop.
    EXPECT_FLOAT_EQ(rig->orthographicSize(), 2.5f);
    EXPECT_TRUE(log.Contains("orthographic size -1 refused"));
}

TEST_F(CameraRigTest, DrivesItsOwnCameraOrElseTheMainOneAndSurvivesNone) {
    GameObject* marker = nullptr;
    engine::LogCapture log;
    // The rig is made while no camera exists. It runs for two frames and must warn once, not once
    // a frame.
    CameraRig* rig = MakeRig(marker, 50, 0, 3.0f);
    engine.Frames(2);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no camera to drive"), 1) << "warned once, no crash";

    Camera* main = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* side = MakeCamera({0, 0, 0}, {0, 0, 0});
    side->SetIsMain(false);
    // An assigned camera takes priority over the main one, which therefore keeps the size 5 given
    // by MakeCamera.
    rig->SetCamera(side);
    engine.Frames(1);
    EXPECT_FLOAT_EQ(side->orthographicSize(), 3.0f);
    EXPECT_FLOAT_EQ(main->orthographicSize(), 5.0f) << "the main camera is left alone";

    // The rig has to notice that its camera is gone and look for the main one again, without a
    // call to SetCamera.
    engine::Object::Destroy(side);
    engine.Frames(1);
    EXPECT_FLOAT_EQ(main->orthographicSize(), 3.0f) << "with its own camera gone the rig takes the main one";

    // Without a live target the rig frames its fixed focus.
    engine::Object::Destroy(marker);
    // The focus is used only while there is no live target, so the marker is destroyed before it
    // can show.
    rig->SetFocus({2, 0, 9});
    engine.Frames(1);
    ExpectNear(GroundHit(*main, Centre()), {2, 0, 9}, 1e-3f, "fixed focus");

    // Pitch is clamped to the range 1 to 90 and the change is logged; unlike a bad size, it is not
    // refused.
    rig->SetPitch(0.0f);
    EXPECT_FLOAT_EQ(rig->pitch(), 1.0f) << "a level view would never meet the ground";
    EXPECT_TRUE(log.Contains("pitch 0 is outside [1, 90]"));
}

TEST_F(CameraRigTest, SceneFileSetsUpCameraRigAndMesh) {
    testing_support::TempContent content;
    // Objects refer to each other by id: the rig's m_target of 1 is the marker, whose "id" is 1.
    // The camera and the rig state different sizes, 3 and 12, so the test can tell which one wins.
    content.Write("scenes/View.json", R"({"objects": [
        {"name": "Main Camera", "components": [
            {"type": "Camera", "fields": {"m_orthographicSize": 3, "m_backgroundColor": "#336699",
                                          "m_farClipPlane": 500}}]},
        {"name": "CameraMarker", "id": 1, "position": [6, 0, -2]},
        {"name": "Rig", "components": [
            {"type": "CameraRig", "fields": {"m_target": 1, "m_pitch": 50, "m_yaw": 135, "m_distance": 40,
                                             "m_orthographicSize": 12}}]},
        {"name": "House", "position": [6, 0, -2], "components": [
            {"type": "MeshShape", "fields": {"m_primitives": [
                {"kind": "box", "center": [0, 1, 0], "size": [2, 2, 2], "color": "#FFEEDD"},
                {"kind": "Prism", "center": [0, 2.5, 0], "size": [2, 1, 2]}]}}]}
    ]})");
    // The fixture's engine is shut down before a second one starts on the temporary content
    // folder, so the two do not run side by side. The types are registered again for the new
    // engine, because the loader needs them to resolve the component names.
    engine.Shutdown();
    testing_support::TestEngine withContent(content.path());
    engine::RegisterEngineTypes();
    // The capture starts after engine start-up, so the error count covers the load and the frames
    // that follow.
    engine::LogCapture log;
    ASSERT_NE(withContent->scenes().LoadScene("View"), nullptr);
    withContent.Frames(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);

    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vec3 marker(6, 0, -2);
    const Vec3 forward = engine::QuatFromEulerDegrees({50, 135, 0}) * Vec3(0, 0, 1);
    // The camera sits m_distance back along its view direction. Forward is about (0.454, -0.766,
    // -0.454), so 40 units back from (6, 0, -2) is about (-12.2, 30.6, 16.2).
    ExpectNear(camera->transform().position(), marker - forward * 40.0f, 1e-3f, "camera position");
    ExpectNear(camera->transform().forward(), forward, 1e-5f, "camera forward");
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 12.0f) << "the rig's size wins over the camera's own";
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 500.0f);
    // The hex pair 66 is 102 out of 255, a green of 0.4.
    EXPECT_NEAR(camera->backgroundColor().g, 0x66 / 255.0f, 1e-6f);
    ExpectNear(GroundHit(*camera, Centre()), marker, 1e-3f, "the marker is in the middle of the view");

    const GameObject* house = GameObject::Find("House");
    ASSERT_NE(house, nullptr);
    const auto* mesh = house->GetComponent<engine::MeshShape>();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->primitiveCount(), 2);
    EXPECT_EQ(mesh->primitives()[1].kind, engine::PrimitiveKind::Prism) << "kinds read by name, any case";
    // The prism is centred at 2.5 and is 1 high, so its top is at 2.5 + 0.5 = 3, above the box's
    // top at 2. The house's position is added, as the point is in world space.
    ExpectNear(mesh->TopPoint(), {6, 3, -2}, 1e-4f, "top of the roof");
    // The house is in view: its top projects inside the screen, in front of the camera.
    const Vec3 onScreen = camera->WorldToScreenPoint(mesh->TopPoint());
    EXPECT_GT(onScreen.z, 0.0f);
    EXPECT_TRUE(onScreen.x > 0 && onScreen.x < 540 && onScreen.y > 0 && onScreen.y < 960);
}

// Bad values in a scene must not stop it from loading: each is replaced by a usable one and
// reported, so the load returns a scene and a frame can run.
TEST_F(CameraRigTest, BadSceneValuesAreLoggedAndReplaced) {
    testing_support::TempContent content;
    content.Write("scenes/Bad.json", R"({"objects": [
        {"name": "Main Camera", "components": [
            {"type": "Camera",
             "fields": {"m_orthographicSize": -2, "m_nearClipPlane": 9, "m_farClipPlane": 1}}]},
        {"name": "Rig", "components": [
            {"type": "CameraRig", "fields": {"m_pitch": 120, "m_distance": 0, "m_orthographicSize": 0}}]},
        {"name": "Thing", "components": [
            {"type": "MeshShape",
             "fields": {"m_primitives": [{"kind": "blob"}, {"kind": 7}, {"sides": 500}]}}]}
    ]})");
    engine.Shutdown();
    testing_support::TestEngine withContent(content.path());
    engine::RegisterEngineTypes();
    engine::LogCapture log;
    ASSERT_NE(withContent->scenes().LoadScene("Bad"), nullptr);
    withContent.Frames(1);
    // A size or a pair of clip planes that makes no sense falls back to the defaults, while a
    // pitch of 120 or 500 sides is brought to the nearest limit, 90 and 64.
    EXPECT_TRUE(log.Contains("orthographic size -2 is not positive; using 5"));
    EXPECT_TRUE(log.Contains("clip planes 9..1 are not usable"));
    EXPECT_TRUE(log.Contains("pitch 120 is outside [1, 90]; using 90"));
    EXPECT_TRUE(log.Contains("distance 0 refused"));
    EXPECT_TRUE(
        log.Contains("unknown value \"blob\" (expected one of: box, prism, cylinder, pyramid, quad, disc)"));
    EXPECT_TRUE(log.Contains("value 7 is not one of"));
    // Primitives are numbered from 0 in the messages, so "primitive 2" is the third entry of the
    // list.
    EXPECT_TRUE(log.Contains("primitive 2 has 500 sides; using 64"));
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    // The camera's and the rig's bad sizes are both replaced by 5, so this value is the same
    // whichever of the two was applied last.
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 5.0f) << "the rig's bad size fell back to the default";
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.3f);
}

}  // namespace
