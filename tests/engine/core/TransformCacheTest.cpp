// Kept world poses: after any change up the chain a transform answers exactly what walking the
// chain gives, and its world version tells consumers (kept mesh bounds) that something moved.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/world/MeshShape.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Quat;
using engine::Transform;
using engine::Vec3;

// The world pose walked up the chain from the local values, as it is computed without a cache.
Vec3 WalkPoint(const Transform* t, Vec3 p) {
    // Each level scales first, then rotates, then adds its position, and the loop climbs from the
    // given transform to the root.
    for (; t; t = t->parent()) p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    return p;
}
Vec3 WalkPosition(const Transform& t) {
    // Starts at the parent because a local position is already expressed in the parent's space.
    return t.parent() ? WalkPoint(t.parent(), t.localPosition()) : t.localPosition();
}
// The parent's rotation stands on the left, and the recursion multiplies from the root down. The
// order matters twice: quaternion products do not commute, and float rounding depends on the
// grouping.
Quat WalkRotation(const Transform& t) {
    return t.parent() ? WalkRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
Vec3 WalkScale(const Transform& t) {
    // Multiplies the scales alone and ignores rotations between levels, so this is the value
    // lossyScale is held to.
    return t.parent() ? WalkScale(*t.parent()) * t.localScale() : t.localScale();
}

// Stricter than ==, with no tolerance: even 0.0 and -0.0 count as different. It suits only types
// without padding bytes, whose content would be compared too.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(TransformCacheTest, EveryChangeUpTheChainGivesExactlyTheWalkedPose) {
    testing_support::TestEngine engine;
    Transform& root = engine::GameObject::Create("root")->transform();
    Transform& mid = engine::GameObject::Create("mid")->transform();
    Transform& leaf = engine::GameObject::Create("leaf")->transform();
    Transform& other = engine::GameObject::Create("other")->transform();
    // Passing false keeps the local values, which builds the chain root, mid, leaf before any step
    // runs.
    mid.SetParent(&root, false);
    leaf.SetParent(&mid, false);
    leaf.SetLocalPosition({0.3f, 1.7f, -2.1f});

    struct Step {
        const char* name;
        std::function<void()> change;
        // Says whether the world version must change, which is not the same as the pose changing:
        // reparenting with the world pose kept still expects a new version.
        bool leafMoves;
    };
    // The steps run in order on the same objects and build on each other: the repeated value
    // relies on the first step, and moving other reaches leaf only after leaf was put under it.
    const Step steps[] = {
        {"root moves",
         [&] {
             root.SetLocalPosition({4.1f, 0.2f, -7.3f});
         },
         true},
        {"mid turns",
         [&] {
             mid.SetLocalEulerAngles({10, 35, -5});
         },
         true},
        {"root scales",
         [&] {
             root.SetLocalScale({1.5f, 0.7f, 2.0f});
         },
         true},
        {"leaf moves",
         [&] {
             leaf.SetLocalPosition({-1.1f, 0.4f, 0.9f});
         },
         true},
        {"the same value again",
         [&] {
             root.SetLocalPosition({4.1f, 0.2f, -7.3f});
         },
         false},
        {"an unrelated object moves",
         [&] {
             other.SetLocalPosition({9, 9, 9});
         },
         false},
        {"leaf under root, keeping its world pose", [&] { leaf.SetParent(&root, true); }, true},
        {"leaf under other, keeping its local pose", [&] { leaf.SetParent(&other, false); }, true},
        {"other moves",
         [&] {
             other.SetPosition({-3, 1, 2});
         },
         true},
        {"leaf becomes a root", [&] { leaf.SetParent(nullptr, true); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        (void)leaf.position();  // fill the cache before the change
        (void)leaf.rotation();
        (void)leaf.lossyScale();
        const uint32_t before = leaf.worldVersion();
        step.change();
        // Checks only that the version differs, not by how much, so a change may raise it more
        // than once.
        EXPECT_EQ(leaf.worldVersion() != before, step.leafMoves);
        // The walk runs after the change and follows the current parents, so a pose left over from
        // the old chain would show up as a mismatch.
        EXPECT_TRUE(SameBits(leaf.position(), WalkPosition(leaf)));
        EXPECT_TRUE(SameBits(leaf.rotation(), WalkRotation(leaf)));
        EXPECT_TRUE(SameBits(leaf.lossyScale(), WalkScale(leaf)));
    }
}

TEST(TransformCacheTest, KeptMeshBoundsFollowTheirObjectAndTheirPrimitives) {
    testing_support::TestEngine engine;
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child");
    child->transform().SetParent(&parent->transform(), false);
    auto* shape = child->AddComponent<engine::MeshShape>();
    shape->SetPrimitives({engine::MeshPrimitive{}});  // a unit box at the origin
    // Reading here also makes the shape work out its bounds once, so each later change has to
    // replace a value that was already kept.
    EXPECT_NEAR(shape->worldBounds().Max().y, 0.5f, 1e-6f);

    parent->transform().SetLocalPosition({0, 2, 0});
    EXPECT_NEAR(shape->worldBounds().Max().y, 2.5f, 1e-6f) << "the parent moved";
    child->transform().SetLocalScale(Vec3(4));
    // The child's scale applies around its own origin, which the parent holds at y = 2: 2 + 4 *
    // 0.5 = 4.
    EXPECT_NEAR(shape->worldBounds().Max().y, 4.0f, 1e-6f) << "the object grew";
    engine::MeshPrimitive tall;
    tall.size = {1, 10, 1};
    shape->SetPrimitives({tall});
    // Half of the height 10 is 5, scaled by 4 and raised by 2: 2 + 4 * 5 = 22. No transform
    // changed here, so the new primitives alone must refresh the bounds.
    EXPECT_NEAR(shape->worldBounds().Max().y, 22.0f, 1e-6f) << "the primitives changed";
}

}  // namespace
