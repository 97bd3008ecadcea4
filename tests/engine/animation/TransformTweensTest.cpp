/*
 * Checks that the transform shortcuts write to the intended property and follow the object's
 * lifetime. Most tests start a tween on a child object, move the engine's own tween manager by
 * chosen amounts and read the transform back. The child sits under a parent away from the origin,
 * so world and local results can be told apart. The last test runs whole engine frames instead,
 * because destruction is carried out by the frame loop.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/TransformTweens.h"
#include "engine/animation/TweenManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const Vec3& actual, const Vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The parent stands at x = 10, so a local position of 0 reads as 10 in world space.
class TransformTweensTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_parent = GameObject::Create("parent");
        m_parent->transform().SetPosition(Vec3(10, 0, 0));
        m_object = GameObject::Create("object");
        m_object->transform().SetParent(&m_parent->transform(), false);
    }
    TweenManager& tweens() { return Engine::Get().tweens(); }
    // Moves only the tweens, with the same time for the scaled and unscaled clocks; no engine
    // frame runs.
    void Step(float dt) { tweens().Update(dt, dt); }
    Transform& transform() { return m_object->transform(); }

    testing_support::TestEngine m_engine;
    GameObject* m_parent = nullptr;
    GameObject* m_object = nullptr;
};

// One row of the shortcut table: how to start a one-second tween, how to read its result, and the
// values due at 0.5 s and 1 s. The functions are plain pointers, so the lambdas can't capture.
struct ShortcutCase {
    const char* name;
    Tween (*start)(Transform&);
    Vec3 (*read)(const Transform&);
    Vec3 half;
    Vec3 end;
};

TEST_F(TransformTweensTest, ShortcutsMoveScaleAndRotateTheRightProperty) {
    // The world move goes from 10 to 14 and is at 12 halfway. The local move is read in world
    // space, where the parent's 10 shows beside the y of 2. The 270 degree turn is read through
    // the forward vector: halfway it must point to 135 degrees, while the short way round would
    // point to -45.
    const ShortcutCase cases[] = {
        {"world move", [](Transform& t) { return DOMove(t, Vec3(14, 0, 0), 1); },
         [](const Transform& t) { return t.position(); }, Vec3(12, 0, 0), Vec3(14, 0, 0)},
        {"local move", [](Transform& t) { return DOLocalMove(t, Vec3(0, 4, 0), 1); },
         [](const Transform& t) { return t.position(); }, Vec3(10, 2, 0), Vec3(10, 4, 0)},
        {"scale", [](Transform& t) { return DOScale(t, 3.0f, 1); },
         [](const Transform& t) { return t.localScale(); }, Vec3(2), Vec3(3)},
        {"local rotate", [](Transform& t) { return DOLocalRotate(t, Vec3(0, 90, 0), 1); },
         [](const Transform& t) { return t.localEulerAngles(); }, Vec3(0, 45, 0), Vec3(0, 90, 0)},
        {"rotate beyond 360",
         [](Transform& t) { return DORotate(t, Vec3(0, 270, 0), 1, RotateMode::FastBeyond360); },
         [](const Transform& t) { return t.forward(); },
         Vec3(std::sin(glm::radians(135.0f)), 0, std::cos(glm::radians(135.0f))), Vec3(-1, 0, 0)},
    };
    for (const ShortcutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one object, so each starts from a neutral pose.
        transform().SetLocalPosition(Vec3(0));
        transform().SetLocalScale(Vec3(1));
        transform().SetLocalRotation(Quat(1, 0, 0, 0));
        Tween t = c.start(transform()).SetEase(Ease::Linear);
        // The transform's address is the key under which its tweens are found.
        EXPECT_TRUE(tweens().IsTweening(&transform()));
        Step(0.5f);
        ExpectNear(c.read(transform()), c.half);
        Step(0.5f);
        ExpectNear(c.read(transform()), c.end);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TransformTweensTest, EndlessIndicatorBounceAndSpinComeBackEveryPass) {
    transform().SetLocalPosition(Vec3(0, 1, 0));
    // With no vibration the punch peaks at a third of its 0.9 s, so y is 1.5 after 0.3 s and back
    // at 1 after 0.9 s. A pass that ended slightly off would drift further with each repeat.
    DOPunchPosition(transform(), Vec3(0, 0.5f, 0), 0.9f, 0, 0).SetEase(Ease::InOutCubic).SetLoops(-1);
    DOLocalRotate(transform(), Vec3(0, 360, 0), 2, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1);
    for (int pass = 0; pass < 3; ++pass) {
        Step(0.3f);
        EXPECT_NEAR(transform().localPosition().y, 1.5f, kEps);
        Step(0.6f);
        EXPECT_NEAR(transform().localPosition().y, 1.0f, kEps);
    }
    // 2.7 s of a 2 s turn: 0.35 of the way round.
    ExpectNear(transform().forward(), Vec3(std::sin(glm::radians(126.0f)), 0, std::cos(glm::radians(126.0f))),
               1e-3f);
}

TEST_F(TransformTweensTest, PunchScaleReturnsToTheScaleItStartedFrom) {
    transform().SetLocalScale(Vec3(2));
    DOPunchScale(transform(), Vec3(0.3f), 0.25f, 4, 0);
    float largest = 0;
    for (int i = 0; i < 20; ++i) {
        Step(1.0f / 60);
        // The 0.25 s punch takes 15 of these 20 frames. A push of 0.3 on a scale of 2 may reach
        // about 2.3, and the start must be restored exactly, not just closely.
        largest = std::max(largest, transform().localScale().x);
    }
    EXPECT_GT(largest, 2.2f);
    EXPECT_EQ(transform().localScale(), Vec3(2));
}

TEST_F(TransformTweensTest, KillStopsTheTransformsTweensOnly) {
    Transform& other = m_parent->transform();
    DOScale(transform(), 0.0f, 1).SetEase(Ease::Linear);
    DOLocalMove(transform(), Vec3(5, 0, 0), 1).SetEase(Ease::Linear);
    DOScale(other, 2.0f, 1).SetEase(Ease::Linear);
    Step(0.5f);
    // The count covers both tweens of this transform. The scale stays at its halfway value of 0.5,
    // while the parent's tween runs on to 2.
    EXPECT_EQ(DOKill(transform()), 2);
    Step(0.5f);
    ExpectNear(transform().localScale(), Vec3(0.5f));
    ExpectNear(other.localScale(), Vec3(2));

    DOScale(transform(), 4.0f, 1);
    // With the second argument true, the tween jumps to its end value before it goes.
    EXPECT_EQ(DOKill(transform(), true), 1);
    EXPECT_EQ(transform().localScale(), Vec3(4));
}

TEST_F(TransformTweensTest, DestroyedObjectIsLeftAloneThroughTheFrameLoop) {
    int completes = 0;
    DOScale(transform(), 0.0f, 0.5f).OnComplete([&] { ++completes; });
    // This one is still in its delay or just started when the object goes, so both a running and a
    // late starter are covered.
    DOLocalMove(transform(), Vec3(1, 0, 0), 1).SetDelay(0.2f);
    m_engine.Frames(6);
    EXPECT_TRUE(tweens().IsTweening(&transform()));
    Object::Destroy(m_object);
    m_engine.Frames(60);  // the object is freed at the end of the first frame; tweens must not touch it
    EXPECT_EQ(completes, 0);
    // Tweens of a destroyed object are removed, not merely skipped, and removal doesn't count as
    // completion.
    EXPECT_EQ(tweens().ActiveCount(), 0);
}

}  // namespace
