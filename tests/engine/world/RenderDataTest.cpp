// What is drawn and heard, as data: mesh bounds, lines, particle simulation, lights and render
// settings, audio state and one-shots, and the front-end's walks over live components.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/world/AudioSource.h"
#include "engine/world/Light.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/MeshShape.h"
#include "engine/world/ParticleEmitter.h"
#include "engine/world/RenderSettings.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Bounds;
using engine::Color;
using engine::GameObject;
using engine::MeshPrimitive;
using engine::MeshShape;
using engine::PrimitiveKind;
using engine::Vec3;

// Compares the three components one by one, so a failure shows which axis is off, and `what`
// carries the case label into the message. These are EXPECT checks, so a mismatch lets the rest of
// the test go on.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Searches by pointer identity: two components with equal settings are still different entries.
template <class T>
bool Listed(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class RenderDataTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the `engine` member is already constructed
    // when the types are registered here, and no test inherits another's engine.
    void SetUp() override { engine::RegisterEngineTypes(); }
    // Shares its name with the `engine` namespace. `engine::X` still finds the namespace, because
    // lookup before `::` skips variables, while `engine.Frames()` and `engine->` reach this
    // member.
    testing_support::TestEngine engine;
};

// Builds a primitive in one expression for the tables below. The colour keeps MeshPrimitive's
// default, and `sides` is passed explicitly only where a round shape's corner count decides the
// expected result.
MeshPrimitive Primitive(PrimitiveKind kind, Vec3 center, Vec3 size, Vec3 rotation = Vec3(0), int sides = 8) {
    MeshPrimitive p;
    p.kind = kind;
    p.center = center;
    p.size = size;
    p.rotation = rotation;
    p.sides = sides;
    return p;
}

// Each expected box fits the turned corners tightly. Turning the 2 x 1 x 1 box 90 degrees about y
// swaps its x and z extents, giving half sizes 0.5, 0.5 and 1.
TEST_F(RenderDataTest, LocalBoundsOfTurnedAndScaledPrimitives) {
    // Half the diagonal of a unit square, about 0.707: how far a unit box reaches along x and z
    // after a 45 degree turn.
    const float h = std::sqrt(2.0f) / 2;
    // About 0.433, the x reach of a hexagon of radius 0.5 that has a corner on the z axis. Its
    // neighbouring corners sit 60 degrees away, so x stops short of 0.5 while z reaches it in
    // full.
    const float s60 = std::sin(glm::radians(60.0f)) * 0.5f;
    struct Case {
        const char* name;
        MeshPrimitive primitive;
        Vec3 min, max;
    } cases[] = {
        {"box moved and sized",
         Primitive(PrimitiveKind::Box, {1, 0.5f, 0}, {2, 1, 4}),
         {0, 0, -2},
         {2, 1, 2}},
        {"box turned 90 about y",
         Primitive(PrimitiveKind::Box, {0, 0, 0}, {2, 1, 1}, {0, 90, 0}),
         {-0.5f, -0.5f, -1},
         {0.5f, 0.5f, 1}},
        {"box turned 45 about y",
         Primitive(PrimitiveKind::Box, {0, 0, 0}, {1, 1, 1}, {0, 45, 0}),
         {-h, -0.5f, -h},
         {h, 0.5f, h}},
        {"pyramid", Primitive(PrimitiveKind::Pyramid, {0, 1, 0}, {2, 2, 2}), {-1, 0, -1}, {1, 2, 1}},
        {"pyramid upside down",
         Primitive(PrimitiveKind::Pyramid, {0, 0, 0}, {1, 1, 1}, {180, 0, 0}),
         {-0.5f, -0.5f, -0.5f},
         {0.5f, 0.5f, 0.5f}},
        {"roof ridge along x, tipped 90 about z",
         Primitive(PrimitiveKind::Prism, {0, 0, 0}, {4, 1, 2}, {0, 0, 90}),
         {-0.5f, -2, -1},
         {0.5f, 2, 1}},
        {"hexagonal cylinder",
         Primitive(PrimitiveKind::Cylinder, {0, 0, 0}, {1, 3, 1}, {0, 0, 0}, 6),
         {-s60, -1.5f, -0.5f},
         {s60, 1.5f, 0.5f}},
        {"square cylinder",
         Primitive(PrimitiveKind::Cylinder, {0, 0, 0}, {2, 1, 2}, {0, 0, 0}, 4),
         {-1, -0.5f, -1},
         {1, 0.5f, 1}},
        {"quad is flat", Primitive(PrimitiveKind::Quad, {0, 2, 0}, {3, 7, 2}), {-1.5f, 2, -1}, {1.5f, 2, 1}},
        {"disc stood up",
         Primitive(PrimitiveKind::Disc, {0, 0, 0}, {2, 1, 2}, {90, 0, 0}, 4),
         {-1, -1, 0},
         {1, 1, 0}},
    };
    // Every case gets its own object, so primitives don't pile up in one shape and widen the next
    // case's bounds.
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create(c.name);
        auto* shape = go->AddComponent<MeshShape>();
        // Far from the origin, scaled and turned: local bounds ignore the transform.
        go->transform().SetPosition({100, 5, -20});
        go->transform().SetLocalScale({3, 3, 3});
        go->transform().SetEulerAngles({10, 20, 30});
        shape->AddPrimitive(c.primitive);
        const Bounds b = shape->localBounds();
        ExpectNear(b.Min(), c.min, 1e-4f, c.name);
        ExpectNear(b.Max(), c.max, 1e-4f, c.name);
    }
}

// The parent's 90 degree turn about y sends local +x to world -z. The house's 3-long box, doubled
// by its scale, therefore runs 6 units along z, from -5 to 1, around the house at (10, 0, -2).
TEST_F(RenderDataTest, WorldBoundsAndTopPointGoThroughTheTransformHierarchy) {
    GameObject* parent = GameObject::Create("Block");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    GameObject* house = GameObject::Create("House");
    house->transform().SetParent(&parent->transform(), false);
    house->transform().SetLocalPosition({2, 0, 0});  // ends up at (10, 0, -2)
    house->transform().SetLocalScale({2, 2, 2});
    auto* shape = house->AddComponent<MeshShape>();
    shape->AddPrimitive(Primitive(PrimitiveKind::Box, {0, 0.5f, 0}, {3, 1, 1}));  // 6 x 2 x 2 in the world
    // Spans y 1 to 2 locally, sitting on the box, and the scale of 2 turns that into 2 to 4 in the
    // world. The shape's top therefore comes from its second primitive, so bounds that stopped at
    // the first would fail.
    shape->AddPrimitive(Primitive(PrimitiveKind::Pyramid, {0, 1.5f, 0}, {1, 1, 1}));  // up to y = 4

    const Bounds world = shape->worldBounds();
    ExpectNear(world.Min(), {9, 0, -5}, 1e-4f, "min");
    ExpectNear(world.Max(), {11, 4, 1}, 1e-4f, "max");
    // The top point is the middle of the bounds in x and z, at their highest y: x between 9 and 11
    // gives 10, z between -5 and 1 gives -2.
    ExpectNear(shape->TopPoint(), {10, 4, -2}, 1e-4f, "top point");

    // The hierarchy box starts as a point at the root and takes in every active shape below it.
    GameObject* chimney = GameObject::Create("Chimney");
    // Parented to the house rather than the block, so the scale of 2 applies to it as well: local
    // y 2.5 to 3.5 becomes 5 to 7.
    chimney->transform().SetParent(&house->transform(), false);
    chimney->AddComponent<MeshShape>()->AddPrimitive(
        Primitive(PrimitiveKind::Box, {0, 3, 0}, {0.5f, 1, 0.5f}));
    // A decoy: its box reaches y = 50.5, so counting inactive objects would push the hierarchy's
    // top far above 7.
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->transform().SetParent(&parent->transform(), false);
    hidden->AddComponent<MeshShape>()->AddPrimitive(Primitive(PrimitiveKind::Box, {0, 50, 0}, {1, 1, 1}));
    hidden->SetActive(false);
    const Bounds all = MeshShape::HierarchyBounds(parent->transform());
    EXPECT_NEAR(all.Max().y, 7.0f, 1e-4f) << "the chimney reaches 2 * 3.5";
    EXPECT_NEAR(all.Max().z, 1.0f, 1e-4f) << "the parent's own position is inside";
    ExpectNear(MeshShape::TopPointOfHierarchy(parent->transform()), {10, 7, -2}, 1e-4f, "hierarchy top");

    // An object without shapes is a point.
    GameObject* empty = GameObject::Create("Empty");
    // Placed off the origin so that a point at the object's own position can be told from a
    // default point at zero.
    empty->transform().SetPosition({1, 2, 3});
    ExpectNear(MeshShape::TopPointOfHierarchy(empty->transform()), {1, 2, 3}, 1e-6f, "empty");
    ExpectNear(empty->AddComponent<MeshShape>()->worldBounds().extents, Vec3(0), 1e-6f, "empty shape");
}

// AddPrimitive repairs bad input instead of rejecting it, so all three primitives are stored and
// the indices below match the order of the calls.
TEST_F(RenderDataTest, PrimitiveMistakesAreFixedWithALogLine) {
    auto* shape = GameObject::Create("Shape")->AddComponent<MeshShape>();
    // Must exist before the calls it watches, since the counts below cover only lines logged
    // during its lifetime.
    engine::LogCapture log;
    shape->AddPrimitive(Primitive(PrimitiveKind::Cylinder, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 2));
    shape->AddPrimitive(Primitive(PrimitiveKind::Disc, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1000));
    shape->AddPrimitive(Primitive(PrimitiveKind::Box, {NAN, 0, 0}, {1, 1, 1}));
    // Side counts go to the nearest limit: 2 is raised to kMinSides and 1000 lowered to kMaxSides,
    // with one log line each.
    EXPECT_EQ(shape->primitives()[0].sides, MeshPrimitive::kMinSides);
    EXPECT_EQ(shape->primitives()[1].sides, MeshPrimitive::kMaxSides);
    EXPECT_EQ(shape->primitives()[2].center, Vec3(0));
    EXPECT_EQ(log.Count("sides"), 2);
    EXPECT_EQ(log.Count("non-finite"), 1);
    // A single NaN centre left in place could spread through the min and max arithmetic and spoil
    // the bounds of the whole shape.
    const Bounds b = shape->localBounds();
    EXPECT_TRUE(std::isfinite(b.extents.x));

    // Index 3 is one past the end of three primitives. The call reports this by returning false
    // and logging, and changes nothing.
    EXPECT_FALSE(shape->SetPrimitiveColor(3, Color{1, 0, 0, 1}));
    EXPECT_TRUE(log.Contains("no primitive 3 (it has 3)"));
    EXPECT_TRUE(shape->SetPrimitiveColor(1, Color{1, 0, 0, 1}));
    EXPECT_EQ(shape->primitives()[1].color, (Color{1, 0, 0, 1}));
}

// Only the space flag changes between the two WorldPosition checks. The stored point (1, 0, 1) is
// returned as it is in world space; in local space it is doubled and moved by 5 along x, giving
// (7, 0, 2).
TEST_F(RenderDataTest, LinePointsWidthsAndColours) {
    GameObject* go = GameObject::Create("Line");
    go->transform().SetPosition({5, 0, 0});
    go->transform().SetLocalScale({2, 2, 2});
    auto* line = go->AddComponent<engine::LineRenderer>();
    const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    line->SetPositions(points);
    EXPECT_EQ(line->positionCount(), 3);

    line->SetUseWorldSpace(true);
    ExpectNear(line->WorldPosition(2), {1, 0, 1}, 1e-6f, "world space");
    line->SetUseWorldSpace(false);
    ExpectNear(line->WorldPosition(2), {7, 0, 2}, 1e-6f, "local space goes through the transform");

    line->SetPositionCount(5);
    EXPECT_EQ(line->GetPosition(4), Vec3(0)) << "new points start at the origin";
    EXPECT_EQ(line->GetPosition(1), Vec3(1, 0, 0)) << "old points are kept";

    // Width and colour both blend linearly from start to end, alpha included: at t = 0.5 the width
    // is 0.2 + 0.5 * 0.8 = 0.6. Values of t outside 0 to 1 are clamped, so -3 gives the start and
    // 7 the end.
    line->SetWidths(0.2f, 1.0f);
    line->SetColors({1, 0, 0, 1}, {0, 0, 1, 0});
    struct Case {
        float t, width;
        Color color;
    } cases[] = {{0, 0.2f, {1, 0, 0, 1}},
                 {0.5f, 0.6f, {0.5f, 0, 0.5f, 0.5f}},
                 {1, 1, {0, 0, 1, 0}},
                 {-3, 0.2f, {1, 0, 0, 1}},
                 {7, 1, {0, 0, 1, 0}}};
    for (const Case& c : cases) {
        EXPECT_NEAR(line->WidthAt(c.t), c.width, 1e-6f) << "t " << c.t;
        EXPECT_EQ(line->ColorAt(c.t), c.color) << "t " << c.t;
    }

    // Four bad calls give five errors, because SetWidths judges its two widths separately. Index 5
    // is one past the last of five points, a bad read returns zero, a negative count becomes 0,
    // and bad widths become 0 rather than keeping the old 0.2 and 1.
    engine::LogCapture log;
    line->SetPosition(5, {1, 1, 1});
    EXPECT_EQ(line->GetPosition(-1), Vec3(0));
    line->SetPositionCount(-4);
    line->SetWidths(-1, NAN);
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_EQ(line->startWidth(), 0.0f);
    EXPECT_EQ(line->endWidth(), 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 5);
}

class ParticleTest : public RenderDataTest {
protected:
    // Every emitter starts at height 2, which the position checks below rely on. Settings not
    // passed in stay at the component's defaults.
    engine::ParticleEmitter* MakeEmitter(float rate, float lifetime) {
        GameObject* go = GameObject::Create("Sparks");
        go->transform().SetPosition({0, 2, 0});
        auto* emitter = go->AddComponent<engine::ParticleEmitter>();
        emitter->SetRate(rate);
        emitter->SetLifetime(lifetime);
        return emitter;
    }
};

TEST_F(ParticleTest, EmissionFollowsRateTimesTime) {
    struct Case {
        float rate, seconds, frameSeconds;
    } cases[] = {{10, 1, 1.0f / 60}, {50, 2, 1.0f / 30}, {3, 5, 0.25f}, {200, 0.5f, 1.0f / 60}, {0, 2, 0.1f}};
    for (const Case& c : cases) {
        // A lifetime of 100 s outlasts every case, which is what lets the live count be compared
        // with the total emitted.
        auto* emitter = MakeEmitter(c.rate, 100.0f);
        // Rounds instead of truncating, because dividing by a float such as 1/60 can land just
        // under the whole number and lose a frame.
        const int frames = static_cast<int>(std::lround(c.seconds / c.frameSeconds));
        engine.Frames(1, c.frameSeconds);  // the first frame starts the component
        // Taken after the starting frame, so whatever that frame emitted is left out of the
        // measured span.
        const int64_t before = emitter->totalEmitted();
        engine.Frames(frames, c.frameSeconds);
        const double expected = c.rate * c.seconds;
        // One particle of slack allows for the fraction still waiting at either end of the span.
        EXPECT_NEAR(static_cast<double>(emitter->totalEmitted() - before), expected, 1.0)
            << "rate " << c.rate << " for " << c.seconds << " s";
        EXPECT_EQ(emitter->particleCount(), emitter->totalEmitted()) << "none expired yet";
        // Removes the emitter at once, so it doesn't keep simulating during the frames of the next
        // case.
        engine::Object::DestroyImmediate(&emitter->gameObject());
    }
}

TEST_F(ParticleTest, ParticlesStartOnTheDiscMoveForwardAndExpire) {
    // Rate 0 means that only the explicit Emit adds particles. With the spread at 0 as well, every
    // particle has the same velocity, and only the start position on the disc varies.
    auto* emitter = MakeEmitter(0, 0.5f);
    emitter->SetRadius(1.5f);
    emitter->SetSpeed(4.0f);
    emitter->SetSpreadAngle(0.0f);
    emitter->transform().SetEulerAngles({-90, 0, 0});  // forward is up
    emitter->Emit(40);
    // Has to be an ASSERT: with no particles the loops below would pass without checking anything.
    ASSERT_EQ(emitter->particleCount(), 40);
    for (const engine::Particle& p : emitter->particles()) {
        EXPECT_NEAR(p.position.y, 2.0f, 1e-5f) << "on the emitter's disc";
        EXPECT_LE(std::hypot(p.position.x, p.position.z), 1.5f + 1e-5f);
        ExpectNear(p.velocity, {0, 4, 0}, 1e-4f, "along the emitter's forward");
    }
    // A quarter second at speed 4 is one unit, so height 2 becomes 3.
    emitter->Simulate(0.25f);
    for (const engine::Particle& p : emitter->particles()) EXPECT_NEAR(p.position.y, 3.0f, 1e-4f);
    // The ages now equal the 0.5 s lifetime exactly, so a particle goes when it reaches its
    // lifetime, not only once it is past it.
    emitter->Simulate(0.25f);
    EXPECT_EQ(emitter->particleCount(), 0) << "all reached their lifetime";
}

TEST_F(ParticleTest, StopEndsEmissionAndTheRestPlaysOut) {
    auto* emitter = MakeEmitter(20, 1.0f);
    // One frame to start the component plus 30 frames of 1/30 s: about a second at 20 per second.
    // The check for more than 15 leaves room below the expected 20.
    engine.Frames(31, 1.0f / 30);
    const int64_t emitted = emitter->totalEmitted();
    EXPECT_GT(emitted, 15);
    emitter->Stop();
    EXPECT_FALSE(emitter->isEmitting());
    EXPECT_TRUE(emitter->IsAlive()) << "the last particles are still flying";
    // Half a second after Stop, particles born in the last half second before it are still within
    // their 1 s lifetime.
    engine.Frames(15, 1.0f / 30);
    EXPECT_EQ(emitter->totalEmitted(), emitted) << "nothing new after Stop";
    EXPECT_GT(emitter->particleCount(), 0);
    // Brings the time since Stop to 31/30 s, a little over one lifetime, so even the youngest
    // particle is gone. The extra frame keeps float rounding from deciding the result.
    engine.Frames(16, 1.0f / 30);
    EXPECT_EQ(emitter->particleCount(), 0);
    EXPECT_FALSE(emitter->IsAlive());

    emitter->Play();
    engine.Frames(10, 0.1f);
    // totalEmitted keeps counting across Stop and Play, so the earlier total is subtracted: one
    // second at 20 per second.
    EXPECT_NEAR(static_cast<double>(emitter->totalEmitted() - emitted), 20.0, 1.0);
    emitter->Clear();
    EXPECT_EQ(emitter->particleCount(), 0);
    EXPECT_TRUE(emitter->isEmitting()) << "Clear leaves emission on";

    // Emission is still on at this point, so only the stopped clock can explain a total that
    // doesn't move.
    engine->SetTimeScale(0);
    const int64_t paused = emitter->totalEmitted();
    engine.Frames(10, 0.1f);
    EXPECT_EQ(emitter->totalEmitted(), paused) << "no emission while time stands still";
}

// Particle randomness comes from the shared engine::Random state, so reseeding before Emit must
// reproduce every position exactly. The run with seed 100 shows that the positions really depend
// on the seed.
TEST_F(ParticleTest, SameSeedSameParticlesAndTheCapHolds) {
    auto run = [](uint64_t seed) {
        engine::Random::InitState(seed);
        GameObject* go = GameObject::Create("Smoke");
        auto* emitter = go->AddComponent<engine::ParticleEmitter>();
        emitter->SetGravityModifier(0.5f);
        emitter->Emit(25);
        emitter->Simulate(0.3f);
        std::vector<Vec3> positions;
        // Positions are copied out, because the emitter that owns the particles is destroyed
        // before the lambda returns.
        for (const auto& p : emitter->particles()) positions.push_back(p.position);
        engine::Object::DestroyImmediate(go);
        return positions;
    };
    const auto a = run(99), b = run(99), c = run(100);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);

    // One second at 1000 per second asks for far more than 30 particles, and the 10 s lifetime
    // keeps any from expiring to make room.
    auto* emitter = MakeEmitter(1000, 10.0f);
    emitter->SetMaxParticles(30);
    engine.Frames(10, 0.1f);
    EXPECT_EQ(emitter->particleCount(), 30);
    engine::LogCapture log;
    // Bad settings are handled in two ways: too large a cap is lowered to the hard limit, while a
    // negative rate or a NaN lifetime is refused and the old 1000 and 10 stay. Each logs one
    // error.
    emitter->SetMaxParticles(engine::ParticleEmitter::kHardMaxParticles + 1);
    emitter->SetRate(-5);
    emitter->SetLifetime(NAN);
    EXPECT_EQ(emitter->maxParticles(), engine::ParticleEmitter::kHardMaxParticles);
    EXPECT_EQ(emitter->rate(), 1000.0f);
    EXPECT_EQ(emitter->lifetime(), 10.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
}

TEST_F(RenderDataTest, AudioPlaybackStateAndOneShots) {
    GameObject* go = GameObject::Create("Sound");
    auto* source = go->AddComponent<engine::AudioSource>();
    EXPECT_FALSE(source->isPlaying()) << "no clip, nothing to play on awake";
    source->SetClip("Siren");
    source->SetVolume(0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // The id tells one playback from the next, so a late finish notice for an earlier playback can
    // be recognised and ignored.
    const uint32_t first = source->playId();
    source->Play();
    EXPECT_NE(source->playId(), first) << "a restart is a new playback";
    source->NotifyFinished(first);
    EXPECT_TRUE(source->isPlaying()) << "the end of an older playback does not stop the new one";
    source->NotifyFinished(source->playId());
    EXPECT_FALSE(source->isPlaying());
    // With looping on, even a finish notice that carries the current id leaves the source playing;
    // only Stop ends it here.
    source->SetLoop(true);
    source->Play();
    source->NotifyFinished(source->playId());
    EXPECT_TRUE(source->isPlaying()) << "a loop never finishes";
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    // A one-shot's volume is its own scale times the source's 0.5: 0.5 gives 0.25, and leaving the
    // scale out counts as 1 and gives 0.5.
    source->PlayOneShot("Coin", 0.5f);
    source->PlayOneShot("Click");
    ASSERT_EQ(source->pendingOneShots().size(), 2u);
    EXPECT_EQ(source->pendingOneShots()[0].clip, "Coin");
    EXPECT_FLOAT_EQ(source->pendingOneShots()[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(source->pendingOneShots()[1].volume, 0.5f);
    source->ClearOneShots();
    EXPECT_TRUE(source->pendingOneShots().empty());

    engine::LogCapture log;
    // Nothing drains the queue here, so the last five requests are dropped. They share one
    // warning, which keeps a stuck queue from flooding the log.
    for (int i = 0; i < engine::AudioSource::kMaxQueuedOneShots + 5; ++i) source->PlayOneShot("Coin");
    EXPECT_EQ(source->pendingOneShots().size(), static_cast<size_t>(engine::AudioSource::kMaxQueuedOneShots));
    EXPECT_EQ(log.Count("one-shot queue full"), 1) << "an undrained queue stops growing, with one warning";
    source->PlayOneShot("", 1);
    source->PlayOneShot("Coin", NAN);
    EXPECT_EQ(source->pendingOneShots().size(), static_cast<size_t>(engine::AudioSource::kMaxQueuedOneShots));

    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying()) << "disabling silences the source";
    EXPECT_TRUE(source->pendingOneShots().empty());
    // Drops the earlier lines so that the count below covers only the two refused calls, one from
    // Play and one from PlayOneShot.
    log.Clear();
    source->Play();
    source->PlayOneShot("Coin");
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(log.Count("can't play a disabled audio source"), 2);
    source->SetEnabled(true);
    EXPECT_TRUE(source->isPlaying()) << "play on awake starts it again when enabled";
}

TEST_F(RenderDataTest, LightsAndRenderSettings) {
    // Render settings are static and outlive a single test, so the test resets them on entry and
    // again at the end.
    engine::RenderSettings::Reset();
    GameObject* sun = GameObject::Create("Sun");
    // Turning +90 degrees about x points forward straight down, the opposite of the -90 used for
    // the upward emitter.
    sun->transform().SetEulerAngles({90, 0, 0});
    auto* light = sun->AddComponent<engine::Light>();
    ExpectNear(light->direction(), {0, -1, 0}, 1e-5f, "shines straight down");
    engine::LogCapture log;
    // A negative intensity is refused rather than clamped to 0, so the default of 1 stays.
    light->SetIntensity(-2);
    EXPECT_EQ(light->intensity(), 1.0f);

    engine::RenderSettings::SetAmbientLight({0.2f, 0.3f, 0.4f, 1});
    engine::RenderSettings::SetFog(true);
    // The end lies before the start, so the pair is refused and the default end of 300 remains.
    // Together with the bad intensity this makes the two errors counted below.
    engine::RenderSettings::SetFogDistances(50, 10);
    EXPECT_EQ(engine::RenderSettings::fogEndDistance(), 300.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    engine::RenderSettings::SetFogDistances(10, 50);
    EXPECT_EQ(engine::RenderSettings::fogEndDistance(), 50.0f);
    engine::RenderSettings::Reset();
    EXPECT_FALSE(engine::RenderSettings::fog());
    EXPECT_NE(engine::RenderSettings::ambientLight(), (Color{0.2f, 0.3f, 0.4f, 1}));
}

// The live() lists must follow both ways of switching a component off, through its object or by
// itself, and take it back when it is switched on again.
TEST_F(RenderDataTest, WalksListEnabledComponentsOnly) {
    GameObject* go = GameObject::Create("Everything");
    auto* shape = go->AddComponent<MeshShape>();
    auto* line = go->AddComponent<engine::LineRenderer>();
    auto* emitter = go->AddComponent<engine::ParticleEmitter>();
    auto* light = go->AddComponent<engine::Light>();
    auto* source = go->AddComponent<engine::AudioSource>();
    // Reads all five lists afresh on each call and keeps one flag per component type, so a failed
    // comparison shows which list is wrong.
    auto allListed = [&] {
        return std::vector<bool>{Listed(MeshShape::live(), shape), Listed(engine::LineRenderer::live(), line),
                                 Listed(engine::ParticleEmitter::live(), emitter),
                                 Listed(engine::Light::live(), light),
                                 Listed(engine::AudioSource::live(), source)};
    };
    const std::vector<bool> all(5, true), none(5, false);
    EXPECT_EQ(allListed(), all);
    go->SetActive(false);
    EXPECT_EQ(allListed(), none);
    go->SetActive(true);
    EXPECT_EQ(allListed(), all);
    // Disabling one component must remove only that one; the mesh shape on the same object stays
    // listed.
    line->SetEnabled(false);
    EXPECT_FALSE(Listed(engine::LineRenderer::live(), line));
    EXPECT_TRUE(Listed(MeshShape::live(), shape));
    // Unlike DestroyImmediate, Destroy is followed by a frame here before the lists are expected
    // to be empty.
    engine::Object::Destroy(go);
    engine.Frames(1);
    EXPECT_TRUE(MeshShape::live().empty() && engine::LineRenderer::live().empty() &&
                engine::ParticleEmitter::live().empty() && engine::Light::live().empty() &&
                engine::AudioSource::live().empty());
}

// SetUp has already registered the types, so this call is the second. The lookups and the scene
// load after it show that the entries still work.
TEST_F(RenderDataTest, RegisteringTwiceKeepsScenesLoading) {
    engine::RegisterEngineTypes();
    for (const char* name :
         {"Camera", "CameraRig", "MeshShape", "LineRenderer", "ParticleEmitter", "Light", "AudioSource"}) {
        const engine::TypeInfo* type = engine::TypeRegistry::Find(name);
        // Stops the test on a missing type, since the next line dereferences the pointer.
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->addComponent) << name;
    }
    testing_support::TempContent content;
    // Mixes valid fields with two out of range, a volume of 1.5 and a start width of -1, to show
    // that values read from a scene obey the same limits as the setters. Colours appear both as a
    // hex string and as a three-number array.
    content.Write("scenes/Effects.json", R"({"objects": [
        {"name": "Fire", "components": [
            {"type": "ParticleEmitter", "fields": {"m_rate": 30, "m_lifetime": 2, "m_startColor": "#FF8800"}},
            {"type": "AudioSource", "fields": {"m_clip": "Fire", "m_loop": true, "m_volume": 1.5}},
            {"type": "LineRenderer", "fields": {"m_positions": [[0, 0, 0], [0, 0, 4]], "m_loop": true,
                                                "m_startWidth": -1}},
            {"type": "Light", "fields": {"m_color": [1, 0.9, 0.8], "m_intensity": 0.7}}]}
    ]})");
    // Shuts the fixture's engine down first, so that the one reading the temporary content is the
    // only one running.
    engine.Shutdown();
    testing_support::TestEngine withContent(content.path());
    // Created before LoadScene, because the refused width is logged while the scene's fields are
    // applied.
    engine::LogCapture log;
    ASSERT_NE(withContent->scenes().LoadScene("Effects"), nullptr);
    // One starting frame plus one second, so the rate of 30 read from the file should give about
    // 30 particles.
    withContent.Frames(31, 1.0f / 30);
    const GameObject* fire = GameObject::Find("Fire");
    ASSERT_NE(fire, nullptr);
    const auto* emitter = fire->GetComponent<engine::ParticleEmitter>();
    EXPECT_NEAR(static_cast<double>(emitter->totalEmitted()), 30.0, 1.0) << "plays on awake at the read rate";
    // The green byte 0x88 is 136, and 136 / 255 is about 0.533.
    EXPECT_NEAR(emitter->startColor().g, 0x88 / 255.0f, 1e-6f);
    const auto* source = fire->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->volume(), 1.0f) << "clamped";
    const auto* line = fire->GetComponent<engine::LineRenderer>();
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_TRUE(line->loop());
    EXPECT_EQ(line->startWidth(), 0.0f);
    EXPECT_TRUE(log.Contains("width -1 refused"));
    EXPECT_FLOAT_EQ(fire->GetComponent<engine::Light>()->intensity(), 0.7f);
}

}  // namespace
