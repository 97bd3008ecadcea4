/*
 * Checks how a key made of body, stroke, shadow, corners and size becomes a mesh, and how such
 * meshes are shared. The first tests build straight from a key and look at ring offsets,
 * positions, colours, texture coordinates and winding. The later ones ask through the cache, where
 * equal keys share one entry with its owners; an entry whose last owner leaves becomes spare and
 * lends its buffers to a later new key. The cache is static, so it is emptied before and after a
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "modules/procedural_polygons/MeshGenerator.h"
#include "tests/modules/procedural_polygons/PolygonTestHelpers.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Brisk::ProceduralPolygons;
using polygon_test::DefaultKey;
using polygon_test::RectCorners;
using polygon_test::SignedArea;

constexpr Color32 kWhite32{255, 255, 255, 255};
constexpr Color32 kBlack32{0, 0, 0, 255};
constexpr Color32 kClearBlack32{0, 0, 0, 0};

// Owners are addresses of local variables in the tests. An entry left over from one test could be
// matched by a new local at the same address, so nothing may stay in the cache.
class MeshGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override { MeshGenerator::ClearCache(); }
    void TearDown() override { MeshGenerator::ClearCache(); }

    static MeshKey KeyOf(const BodySettings& body, const StrokeSettings& stroke, const ShadowSettings& shadow,
                         engine::Vec2 size = {100, 100}) {
        return MeshKey(body, stroke, shadow, VerticesSettings::DefaultValues(), RectCorners(), size);
    }
    static CustomVertexHelper Build(const MeshKey& key) {
        CustomVertexHelper mesh;
        // This goes around the cache. ASSERT_TRUE needs a function that returns void, so a failure
        // is recorded with EXPECT_TRUE and the mesh is returned as it is.
        EXPECT_TRUE(MeshGenerator::FillMesh(key, mesh));
        return mesh;
    }
};

void ExpectNear(engine::Vec2 actual, engine::Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(MeshGeneratorTest, DefaultGraphicRingOffsetsAndRings) {
    const MeshKey key = DefaultKey();
    const MeshGenerator::RingOffsets o = MeshGenerator::CalculateRingOffsets(key);
    // Offsets are distances from the outline, negative inside. The stroke covers -2 to -0.5 and
    // fades out up to 0.5; the body is full up to -3 and blends into the stroke at -2. The
    // stroke's inner fade begins and ends at -2, so it has no width and gets no ring of its own.
    EXPECT_FLOAT_EQ(o.body, -3.0f);
    EXPECT_FLOAT_EQ(o.bodyAntialiasing, -2.0f);
    EXPECT_FLOAT_EQ(o.strokeInnerAntialiasing, -2.0f);
    EXPECT_FLOAT_EQ(o.strokeInner, -2.0f);
    EXPECT_FLOAT_EQ(o.strokeOuter, -0.5f);
    EXPECT_FLOAT_EQ(o.strokeOuterAntialiasing, 0.5f);

    const CustomVertexHelper mesh = Build(key);
    // Rings B, I, O and OA of the 4-vertex outline: the fan on B and the bands B-I, I-O, O-OA.
    ASSERT_EQ(mesh.vertexCount(), 16);
    // A fan over four vertices has two triangles, and a band between two rings has four quads, or
    // eight triangles: 2 + 24 = 26.
    EXPECT_EQ(mesh.triangleCount(), 2 + 3 * 8);
    // Ring r starts with the bottom-right corner, pushed diagonally so it stays |offset| from both edges.
    const float offsets[] = {-3.0f, -2.0f, -0.5f, 0.5f};
    const Color32 colors[] = {kWhite32, kBlack32, kBlack32, kClearBlack32};
    for (int ring = 0; ring < 4; ++ring) {
        SCOPED_TRACE(ring);
        const UIVertex& v = mesh.vertices()[ring * 4];
        ExpectNear(v.position, {50.0f + offsets[ring], -50.0f - offsets[ring]});
        EXPECT_EQ(v.color, colors[ring]);
    }
}

TEST_F(MeshGeneratorTest, PartsGiveTheExpectedRingsAndTrianglesAllWoundClockwise) {
    const BodySettings sharpBody = BodySettings::Custom({1, 1, 1, 1}, LineWidth::WithoutLine());
    // With neither width nor antialiasing the stroke is switched on but covers no area, so it must
    // give an empty mesh rather than rings that lie on top of each other.
    const StrokeSettings flatStroke =
        StrokeSettings::Custom(LineWidth::Custom(0, OutlinePosition::Center), {0, 0, 0, 1},
                               LineWidth::WithoutLine(), StrokeTilingSettings::DefaultValues());
    const ShadowSettings shadow =
        ShadowSettings::Custom(5, 5, 0, {0, 0, 0, 0.5f}, LineWidth::Custom(1, OutlinePosition::Outside));
    const ShadowSettings sharpShadow =
        ShadowSettings::Custom(5, 5, 0, {0, 0, 0, 0.5f}, LineWidth::WithoutLine());
    const BodySettings noBody = BodySettings::WithoutBody();
    const StrokeSettings noStroke = StrokeSettings::WithoutStroke();
    const ShadowSettings noShadow = ShadowSettings::WithoutShadow();
    struct Case {
        const char* name;
        BodySettings body;
        StrokeSettings stroke;
        ShadowSettings shadow;
        int rings, triangles;
    };
    const int n = 4;
    // Triangles are counted as n - 2 for a fan and 2n for a band. In "everything" the shadow
    // brings two rings and the body with its stroke four, which makes two fans and 1 + 3 bands: 2
    // * 2 + 8 * 4 = 36. A stroke without a body has no fan, but gets an inner fade that it does
    // not have above a body.
    const Case cases[] = {
        {"body without antialiasing", sharpBody, noStroke, noShadow, 1, n - 2},
        {"body with antialiasing", BodySettings::DefaultValues(), noStroke, noShadow, 2, n - 2 + 2 * n},
        {"default", BodySettings::DefaultValues(), StrokeSettings::DefaultValues(), noShadow, 4,
         n - 2 + 6 * n},
        // Inner fade, stroke, outer fade.
        {"stroke alone", noBody, StrokeSettings::DefaultValues(), noShadow, 4, 6 * n},
        {"stroke without width or antialiasing", noBody, flatStroke, noShadow, 0, 0},
        {"shadow alone", noBody, noStroke, shadow, 2, n - 2 + 2 * n},
        {"shadow without antialiasing", noBody, noStroke, sharpShadow, 1, n - 2},
        {"everything", BodySettings::DefaultValues(), StrokeSettings::DefaultValues(), shadow, 6,
         2 * (n - 2) + 8 * n},
        {"nothing", noBody, noStroke, noShadow, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CustomVertexHelper mesh = Build(KeyOf(c.body, c.stroke, c.shadow));
        EXPECT_EQ(mesh.vertexCount(), c.rings * n);
        EXPECT_EQ(mesh.triangleCount(), c.triangles);
        for (uint32_t index : mesh.indices()) EXPECT_LT(index, static_cast<uint32_t>(mesh.vertexCount()));
        // A negative area means clockwise. The comparison is strict, so a triangle collapsed to a
        // line fails as well.
        for (int t = 0; t < mesh.triangleCount(); ++t)
            EXPECT_LT(SignedArea(mesh, t), 0.0f) << "triangle " << t;
    }
}

TEST_F(MeshGeneratorTest, RoundedShapesKeepTheirWindingToo) {
    const MeshKey key(
        BodySettings::DefaultValues(), StrokeSettings::DefaultValues(),
        ShadowSettings::Custom(4, 3, 45, {0, 0, 0, 1}, LineWidth::Custom(1, OutlinePosition::Center)),
        VerticesSettings::DefaultValues(), RectCorners(0.5f, true), {160, 90});
    const CustomVertexHelper mesh = Build(key);
    // Without this check the loop would pass on an empty mesh. The loop itself lets areas up to
    // 0.001 through, so triangles that collapse in a rounded corner are accepted; one clearly
    // turned the other way still fails.
    ASSERT_GT(mesh.triangleCount(), 0);
    for (int t = 0; t < mesh.triangleCount(); ++t) EXPECT_LE(SignedArea(mesh, t), 1e-3f) << "triangle " << t;
}

TEST_F(MeshGeneratorTest, ShadowIsMovedAlongItsAngle) {
    // Width and offset are both 5 and the angle of 90 degrees points up. The corner (50, -50)
    // grows to (55, -55) and moves to (55, -50); its opposite goes from (-50, 50) through (-55,
    // 55) to (-55, 60).
    const ShadowSettings shadow = ShadowSettings::Custom(5, 5, 90, {0, 0, 0, 1}, LineWidth::WithoutLine());
    const CustomVertexHelper mesh =
        Build(KeyOf(BodySettings::WithoutBody(), StrokeSettings::WithoutStroke(), shadow));
    ASSERT_EQ(mesh.vertexCount(), 4);
    // Bottom-right pushed 5 out diagonally, then 5 up.
    ExpectNear(mesh.vertices()[0].position, {55, -50});
    ExpectNear(mesh.vertices()[2].position, {-55, 60});
}

TEST_F(MeshGeneratorTest, BodyTakesCornerColoursAndTheStrokeDoesNot) {
    std::vector<Corner> corners = RectCorners();
    const engine::Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    for (int i = 0; i < 4; ++i) corners[i].color = colors[i];
    const MeshKey key(BodySettings::Colored({1, 1, 1, 0.5f}), StrokeSettings::DefaultValues(),
                      ShadowSettings::WithoutShadow(), VerticesSettings::DefaultValues(), corners,
                      {100, 100});
    const CustomVertexHelper mesh = Build(key);
    // The outline starts at the last corner, then follows the list.
    const int cornerOfVertex[] = {3, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        const engine::Color& c = colors[cornerOfVertex[i]];
        // Vertices 0 to 3 are the innermost body ring, where the white body leaves the corner's
        // colour as it is and halves its alpha. Vertices 4 to 7 are the next ring, which belongs
        // to the stroke and stays black at every corner.
        EXPECT_EQ(mesh.vertices()[i].color, ToColor32({c.r, c.g, c.b, 0.5f})) << i;
        EXPECT_EQ(mesh.vertices()[4 + i].color, kBlack32) << i;
    }
}

TEST_F(MeshGeneratorTest, ColoursBecomeClampedBytesRoundedHalfToEven) {
    // 0.5 * 255 = 127.5 is a tie and goes to the even 128. Values below 0 and above 1 are held at
    // the ends, and NaN becomes 0, where a plain cast would be undefined.
    EXPECT_EQ(ToColor32({0.5f, -1.0f, 2.0f, std::nanf("")}), (Color32{128, 0, 255, 0}));
    EXPECT_EQ(ToColor32({0.2f, 0.4f, 0.6f, 1.0f}), (Color32{51, 102, 153, 255}));
}

TEST_F(MeshGeneratorTest, TiledStrokeMapsTheTextureAcrossAndAroundTheStroke) {
    // The starts belong to the first vertex of the inner and outer ring, innerSeam to the copy
    // that closes the inner one. Rotation turns (u, v) into (-v, u): the inner start (0.5, 0.25)
    // becomes (-0.25, 0.5) and the outer one (0.5, 2.25) becomes (-2.25, 0.5).
    struct Case {
        bool rotated;
        engine::Vec2 innerStart, outerStart, innerSeam;
    };
    // Scale (4, 2), offset (0.5, 0.25): u runs 0.5 .. 4.5 around, v from 0.25 inside to 2.25 outside.
    const Case cases[] = {{false, {0.5f, 0.25f}, {0.5f, 2.25f}, {4.5f, 0.25f}},
                          {true, {-0.25f, 0.5f}, {-2.25f, 0.5f}, {-0.25f, 4.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotated);
        const StrokeSettings stroke = StrokeSettings::Custom(
            LineWidth::Custom(4, OutlinePosition::Inside), {1, 1, 1, 1}, LineWidth::WithoutLine(),
            StrokeTilingSettings::Custom({4, 2}, {0.5f, 0.25f}, c.rotated));
        const CustomVertexHelper mesh =
            Build(KeyOf(BodySettings::WithoutBody(), stroke, ShadowSettings::WithoutShadow()));
        // The tiled outline has the seam copy: 5 vertices a ring, rings I and O.
        ASSERT_EQ(mesh.vertexCount(), 10);
        ExpectNear(mesh.vertices()[0].uv0, c.innerStart);
        ExpectNear(mesh.vertices()[5].uv0, c.outerStart);
        // Vertex 4 closes the ring where vertex 0 began, but ends the run at 4.5. One shared
        // vertex could not hold both 0.5 and 4.5, and the last side would run the texture
        // backwards.
        ExpectNear(mesh.vertices()[4].uv0, c.innerSeam);
    }
}

TEST_F(MeshGeneratorTest, KeyEqualityFollowsWhatShapesTheMesh) {
    const MeshKey base = DefaultKey();
    StrokeSettings recoloured = StrokeSettings::DefaultValues();
    recoloured.m_color = {1, 0, 0, 1};
    StrokeSettings disabledRecoloured = StrokeSettings::WithoutStroke();
    disabledRecoloured.m_color = {1, 0, 0, 1};
    disabledRecoloured.m_stroke.m_width = 9;
    // The same corners in a cyclic shift: the figure is the same, but the key compares the list in
    // order, so the two do not share a mesh.
    std::vector<Corner> rotated = RectCorners();
    std::rotate(rotated.begin(), rotated.begin() + 1, rotated.end());
    std::vector<Corner> roundedOne = RectCorners();
    roundedOne[2].value = 4;
    const BodySettings body = BodySettings::DefaultValues();
    const StrokeSettings stroke = StrokeSettings::DefaultValues();
    const ShadowSettings shadow = ShadowSettings::DefaultValues();
    const VerticesSettings vertices = VerticesSettings::DefaultValues();
    ShadowSettings disabledShadow = ShadowSettings::DefaultValues();
    disabledShadow.m_angle = 123;
    struct Case {
        const char* name;
        MeshKey key;
        bool equal;
    };
    const Case cases[] = {
        {"same values", MeshKey(body, stroke, shadow, vertices, RectCorners(), {100, 100}), true},
        {"values of a disabled shadow",
         MeshKey(body, stroke, disabledShadow, vertices, RectCorners(), {100, 100}), true},
        {"stroke colour", MeshKey(body, recoloured, shadow, vertices, RectCorners(), {100, 100}), false},
        {"size", MeshKey(body, stroke, shadow, vertices, RectCorners(), {100, 101}), false},
        {"corner order", MeshKey(body, stroke, shadow, vertices, rotated, {100, 100}), false},
        {"one rounding", MeshKey(body, stroke, shadow, vertices, roundedOne, {100, 100}), false},
        {"vertex density",
         MeshKey(body, stroke, shadow, VerticesSettings::Custom(10, 31), RectCorners(), {100, 100}), false},
        {"corner count",
         MeshKey(body, stroke, shadow, vertices, {RectCorners()[0], RectCorners()[1]}, {100, 100}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeshKey::EqualityComparer{}(base, c.key), c.equal) << c.name;
        // Equal keys must hash alike or a lookup would miss them. Unequal keys may share a hash,
        // so nothing is asked of theirs.
        if (c.equal) {
            EXPECT_EQ(MeshKey::Hash{}(base), MeshKey::Hash{}(c.key)) << c.name;
        }
    }
    // Disabled parts do not split the cache.
    const MeshKey offA(body, StrokeSettings::WithoutStroke(), shadow, vertices, RectCorners(), {100, 100});
    const MeshKey offB(body, disabledRecoloured, shadow, vertices, RectCorners(), {100, 100});
    EXPECT_TRUE(offA == offB);
    EXPECT_EQ(offA.hashCode(), offB.hashCode());
}

TEST_F(MeshGeneratorTest, EqualKeysShareOneCachedMeshUntilTheLastOwnerLeaves) {
    int ownerA = 0, ownerB = 0;
    const MeshKey key = DefaultKey();
    const MeshKey sameKey = DefaultKey();
    const CustomVertexHelper* a = MeshGenerator::AddMesh(&ownerA, nullptr, key);
    const CustomVertexHelper* b = MeshGenerator::AddMesh(&ownerB, nullptr, sameKey);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(MeshGenerator::CacheCount(), 1);
    EXPECT_EQ(MeshGenerator::OwnerCount(key), 2);
    // Asking again with the same key does not add the owner twice.
    EXPECT_EQ(MeshGenerator::AddMesh(&ownerA, &key, key), a);
    EXPECT_EQ(MeshGenerator::OwnerCount(key), 2);

    MeshGenerator::RemoveMesh(&ownerA, key);
    EXPECT_TRUE(MeshGenerator::IsCached(key));
    EXPECT_EQ(MeshGenerator::SpareCount(), 0);
    MeshGenerator::RemoveMesh(&ownerB, key);
    EXPECT_FALSE(MeshGenerator::IsCached(key));
    EXPECT_EQ(MeshGenerator::SpareCount(), 1);
}

TEST_F(MeshGeneratorTest, ChangingKeyReleasesThePreviousMeshAndReusesItsBuffers) {
    int owner = 0;
    const MeshKey first = DefaultKey({100, 100});
    const MeshKey second = DefaultKey({120, 80});
    const CustomVertexHelper* firstMesh = MeshGenerator::AddMesh(&owner, nullptr, first);
    ASSERT_NE(firstMesh, nullptr);
    const UIVertex* storage = firstMesh->vertices().data();
    // Passing the old key releases its entry before the new mesh is built, which is why the freed
    // buffers are ready for it. From here on firstMesh points at the second mesh.
    const CustomVertexHelper* secondMesh = MeshGenerator::AddMesh(&owner, &first, second);
    ASSERT_NE(secondMesh, nullptr);
    EXPECT_FALSE(MeshGenerator::IsCached(first));
    // The freed entry went to the spare queue and came back, cleared, for the new key.
    EXPECT_EQ(secondMesh, firstMesh);
    // The vertex storage can stay put because both sizes give the same number of vertices, so
    // nothing has to grow.
    EXPECT_EQ(secondMesh->vertices().data(), storage);
    EXPECT_EQ(MeshGenerator::SpareCount(), 0);
    const CustomVertexHelper expected = Build(second);
    ASSERT_EQ(secondMesh->vertexCount(), expected.vertexCount());
    for (int i = 0; i < expected.vertexCount(); ++i)
        EXPECT_EQ(secondMesh->vertices()[i].position, expected.vertices()[i].position);
}

TEST_F(MeshGeneratorTest, RepeatedIdenticalRequestAllocatesNothing) {
    int owner = 0;
    const MeshKey key = DefaultKey();
    ASSERT_NE(MeshGenerator::AddMesh(&owner, nullptr, key), nullptr);
    testing_support::StartCountingAllocations();
    const CustomVertexHelper* again = MeshGenerator::AddMesh(&owner, &key, key);
    // Counting stops before the expectations run, so that whatever those allocate does not enter
    // the number.
    const long allocations = testing_support::StopCountingAllocations();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(allocations, 0);

    // Rebuilding into recycled buffers allocates nothing either, once the shared outline has grown.
    CustomVertexHelper target;
    ASSERT_TRUE(MeshGenerator::FillMesh(key, target));
    testing_support::StartCountingAllocations();
    const bool built = MeshGenerator::FillMesh(key, target);
    EXPECT_EQ(testing_support::StopCountingAllocations(), 0);
    EXPECT_TRUE(built);
}

TEST_F(MeshGeneratorTest, EvictionTakesTheFewestOwnersThenTheLeastRecentlyUsed) {
    std::vector<MeshKey> keys;
    // Each key has its own width, 100 to 122, so they make separate entries. The indices 20 to 22
    // used below must lie past what the next loop inserts, so kMaxCacheSize cannot go above 20
    // without more keys and owners.
    for (int i = 0; i < 23; ++i) keys.push_back(DefaultKey({100.0f + static_cast<float>(i), 100.0f}));
    int owners[23] = {};
    int extraOwner = 0;
    for (int i = 0; i < MeshGenerator::kMaxCacheSize; ++i)
        ASSERT_NE(MeshGenerator::AddMesh(&owners[i], nullptr, keys[i]), nullptr);
    // Key 0 is the oldest but gets a second owner; key 1 is used again, so key 2 is the least
    // recently used of those with one owner.
    MeshGenerator::AddMesh(&extraOwner, nullptr, keys[0]);
    // The same key as before adds no owner, but the request still counts as a use, so key 2 is now
    // older than key 1.
    MeshGenerator::AddMesh(&owners[1], &keys[1], keys[1]);
    MeshGenerator::AddMesh(&owners[20], nullptr, keys[20]);
    // The cache may hold one more than its size right after an insertion.
    EXPECT_EQ(MeshGenerator::CacheCount(), MeshGenerator::kMaxCacheSize + 1);
    // The cache is already over its size, so a mesh has to leave for key 21: key 2 goes and the
    // count stays as it was. Key 22 then pushes out key 3 in the same way.
    MeshGenerator::AddMesh(&owners[21], nullptr, keys[21]);
    EXPECT_EQ(MeshGenerator::CacheCount(), MeshGenerator::kMaxCacheSize + 1);
    EXPECT_TRUE(MeshGenerator::IsCached(keys[0]));
    EXPECT_TRUE(MeshGenerator::IsCached(keys[1]));
    EXPECT_FALSE(MeshGenerator::IsCached(keys[2]));
    MeshGenerator::AddMesh(&owners[22], nullptr, keys[22]);
    EXPECT_FALSE(MeshGenerator::IsCached(keys[3]));
    EXPECT_TRUE(MeshGenerator::IsCached(keys[22]));
    // Evicted meshes do not go to the spare queue.
    EXPECT_EQ(MeshGenerator::SpareCount(), 0);
}

TEST_F(MeshGeneratorTest, SpareQueueHoldsAtMostOneMoreThanItsSize) {
    std::vector<MeshKey> keys;
    int owners[21] = {};
    for (int i = 0; i < 21; ++i) keys.push_back(DefaultKey({50.0f + static_cast<float>(i), 50.0f}));
    for (int i = 0; i < 21; ++i) MeshGenerator::AddMesh(&owners[i], nullptr, keys[i]);
    // Each mesh has one owner, so its removal frees it for the spare queue, until that holds one
    // more than its nominal size; further ones are not kept.
    for (int i = 0; i < 21; ++i) MeshGenerator::RemoveMesh(&owners[i], keys[i]);
    EXPECT_EQ(MeshGenerator::CacheCount(), 0);
    EXPECT_EQ(MeshGenerator::SpareCount(), MeshGenerator::kMaxHelperCacheSize + 1);
    // New keys take spares, oldest first.
    MeshGenerator::AddMesh(&owners[0], nullptr, DefaultKey({7, 7}));
    EXPECT_EQ(MeshGenerator::SpareCount(), MeshGenerator::kMaxHelperCacheSize);
}

TEST_F(MeshGeneratorTest, AKeyThatCannotBeBuiltFailsWithTheReasonAndIsNotCached) {
    int owner = 0;
    std::vector<Corner> reversed = RectCorners();
    std::reverse(reversed.begin(), reversed.end());
    const MeshKey key(BodySettings::DefaultValues(), StrokeSettings::DefaultValues(),
                      ShadowSettings::DefaultValues(), VerticesSettings::DefaultValues(), reversed,
                      {100, 100});
    std::string error;
    // The reversed corners make the outline run the other way, which the builder refuses. Callers
    // must be ready for null: no entry is left behind, and the reason is written when a string is
    // given for it.
    EXPECT_EQ(MeshGenerator::AddMesh(&owner, nullptr, key, &error), nullptr);
    EXPECT_EQ(error, "Incorrect vertices ordering in convex polygon");
    EXPECT_FALSE(MeshGenerator::IsCached(key));
    EXPECT_EQ(MeshGenerator::CacheCount(), 0);
}

}  // namespace
