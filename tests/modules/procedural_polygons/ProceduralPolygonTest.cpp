/*
 * Exercises the polygon component from its settings through to the mesh it draws, inside a running
 * test engine. Setters clamp bad input and mark the graphic dirty; UpdateGeometry then turns
 * settings, corners and size into a key, and graphics with equal keys share one cached mesh. The
 * pivot stays out of that key and is applied to the graphic's own copy. Because the cache is
 * static state shared by the tests, the fixture empties it around them. Later tests cover how a
 * RectTransform, a canvas and scene data feed the same path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "modules/procedural_polygons/MeshGenerator.h"
#include "modules/procedural_polygons/PolygonTypes.h"
#include "modules/procedural_polygons/ProceduralPolygon.h"
#include "tests/modules/procedural_polygons/PolygonTestHelpers.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace Brisk::ProceduralPolygons;
using polygon_test::RectCorners;

// The cache outlives a single test, and many tests build the same default 100 x 100 key. Without
// clearing, an entry left by one test would distort the IsCached and OwnerCount checks of the
// next.
class ProceduralPolygonTest : public ::testing::Test {
protected:
    void SetUp() override {
        MeshGenerator::ClearCache();
        engine::Log::SetEchoToStderr(false);
    }
    // Runs before m_engine is destroyed, so the cache is emptied while graphics from the test may
    // still exist.
    void TearDown() override { MeshGenerator::ClearCache(); }

    // The size goes through SetRectSize, which writes to the RectTransform once the component has
    // one. The graphic comes back dirty, so a test must call UpdateGeometry before it reads the
    // mesh or key.
    ProceduralPolygon* Make(const char* name, engine::Vec2 size = {100, 100}) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* polygon = go->AddComponent<ProceduralPolygon>();
        polygon->SetRectSize(size);
        return polygon;
    }

    // Tests that need time to pass, such as for a destroyed object to go away, step this engine
    // with Frames.
    testing_support::TestEngine m_engine;
};

TEST_F(ProceduralPolygonTest, NewGraphicDrawsAWhiteRectangleWithABlackInsideStroke) {
    ProceduralPolygon* polygon = Make("Panel");
    EXPECT_FALSE(polygon->raycastTarget());
    EXPECT_TRUE(polygon->GetSourceImage().empty());
    const CustomVertexHelper& mesh = polygon->UpdateGeometry();
    // Four rings of four vertices. The body quad takes 2 triangles and the three bands between
    // rings take 8 each: 2 + 3 * 8 = 26.
    ASSERT_EQ(mesh.vertexCount(), 16);
    EXPECT_EQ(mesh.triangleCount(), 26);
    // White up to 3 inside the edge, black from 2 to 0.5 inside, clear 0.5 outside (bottom-right corner).
    const struct {
        // Distance inwards from the rect's edge; a negative value lies outside it.
        float inset;
        Color32 color;
    } rings[] = {
        {3.0f, {255, 255, 255, 255}}, {2.0f, {0, 0, 0, 255}}, {0.5f, {0, 0, 0, 255}}, {-0.5f, {0, 0, 0, 0}}};
    for (int r = 0; r < 4; ++r) {
        // A sharp rectangle has four vertices a ring, so r * 4 is the first vertex of ring r, its
        // bottom-right one. With half size 50, the insets put x at 47, 48, 49.5 and 50.5.
        const UIVertex& v = mesh.vertices()[r * 4];
        EXPECT_NEAR(v.position.x, 50.0f - rings[r].inset, 1e-4f) << r;
        EXPECT_NEAR(v.position.y, -50.0f + rings[r].inset, 1e-4f) << r;
        EXPECT_EQ(v.color, rings[r].color) << r;
    }
    EXPECT_FALSE(polygon->isGeometryDirty());
    ASSERT_NE(polygon->key(), nullptr);
    EXPECT_TRUE(MeshGenerator::IsCached(*polygon->key()));
}

// Setters repair values one by one: a bad field is replaced and logged, while its valid neighbours
// keep what they were given.
TEST_F(ProceduralPolygonTest, BadSettingsAreLoggedAndClamped) {
    ProceduralPolygon* polygon = Make("Panel");
    engine::LogCapture log;
    StrokeSettings stroke = StrokeSettings::DefaultValues();
    stroke.m_stroke.m_width = -2;
    stroke.m_antialiasing.m_width = -1;
    polygon->SetStrokeSettings(stroke);
    EXPECT_EQ(polygon->GetStrokeSettings().width(), 0.0f);
    EXPECT_EQ(polygon->GetStrokeSettings().antialiasingWidth(), 0.0f);
    // The message carries the rejected number, and one bad width must give one line, not one for
    // each later read.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "stroke width -2"), 1);

    BodySettings body = BodySettings::DefaultValues();
    body.m_antialiasing.m_width = -4;
    polygon->SetBodySettings(body);
    EXPECT_EQ(polygon->GetBodySettings().antialiasingWidth(), 0.0f);

    ShadowSettings shadow =
        ShadowSettings::Custom(-3, 2, 10, {0, 0, 0, 1}, LineWidth::Custom(-1, OutlinePosition::Center));
    polygon->SetShadowSettings(shadow);
    EXPECT_EQ(polygon->GetShadowSettings().width(), 0.0f);
    EXPECT_EQ(polygon->GetShadowSettings().antialiasingWidth(), 0.0f);
    // The offset of 2 was valid, so clamping the two widths around it must leave it alone.
    EXPECT_EQ(polygon->GetShadowSettings().offset(), 2.0f);

    polygon->SetVerticesSettings(VerticesSettings::Custom(-1, 0));
    EXPECT_EQ(polygon->GetVerticesSettings().m_unitsPerVertexInRounds, 0.0f);
    // The two limits differ: units per vertex may fall to 0, but the vertex maximum stops at 1,
    // because an arc needs at least one segment.
    EXPECT_EQ(polygon->GetVerticesSettings().m_maxVerticesInRound, 1);

    StrokeSettings broken = StrokeSettings::DefaultValues();
    // NaN compares false with everything, so a plain "less than zero" test would let it through;
    // it has to end up as 0 as well.
    broken.m_stroke.m_width = std::nanf("");
    // 7 names no known position, and such a value falls back to Center.
    broken.m_stroke.m_position = static_cast<OutlinePosition>(7);
    polygon->SetStrokeSettings(broken);
    EXPECT_EQ(polygon->GetStrokeSettings().width(), 0.0f);
    EXPECT_EQ(polygon->GetStrokeSettings().position(), OutlinePosition::Center);

    // Nine bad values were set above: two stroke widths, one body width, two shadow widths, two
    // vertex settings, then the NaN and the unknown position. The check asks for a minimum, not
    // for that exact number.
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 8);
    // Good values pass untouched and quietly.
    log.Clear();
    polygon->SetStrokeSettings(StrokeSettings::DefaultValues());
    EXPECT_EQ(polygon->GetStrokeSettings(), StrokeSettings::DefaultValues());
    EXPECT_TRUE(log.Lines().empty());
}

// The pivot must not enter the key. If it did, two graphics that look alike would each need a
// cache entry, and the owner count here would be 1 instead of 2.
TEST_F(ProceduralPolygonTest, PivotMovesThisGraphicsCopyOnly) {
    ProceduralPolygon* shifted = Make("Shifted", {100, 50});
    ProceduralPolygon* centred = Make("Centred", {100, 50});
    shifted->SetPivot({0, 0});
    const CustomVertexHelper& a = shifted->UpdateGeometry();
    const CustomVertexHelper& b = centred->UpdateGeometry();
    ASSERT_EQ(a.vertexCount(), b.vertexCount());
    ASSERT_NE(shifted->key(), nullptr);
    EXPECT_TRUE(*shifted->key() == *centred->key());
    EXPECT_EQ(MeshGenerator::OwnerCount(*centred->key()), 2);
    for (int i = 0; i < a.vertexCount(); ++i) {
        // The shift is size * (0.5 - pivot): for 100 x 50 and pivot (0, 0) that is (50, 25). The
        // other graphic has a centred pivot and shifts by nothing.
        EXPECT_FLOAT_EQ(a.vertices()[i].position.x, b.vertices()[i].position.x + 50.0f) << i;
        EXPECT_FLOAT_EQ(a.vertices()[i].position.y, b.vertices()[i].position.y + 25.0f) << i;
    }
    // The centred graphic sits on the cached mesh itself.
    CustomVertexHelper cached;
    ASSERT_TRUE(MeshGenerator::FillMesh(*centred->key(), cached));
    for (int i = 0; i < b.vertexCount(); ++i)
        EXPECT_EQ(b.vertices()[i].position, cached.vertices()[i].position);
    // Moving vertices leaves the triangles as they were, so the index lists stay identical.
    EXPECT_EQ(a.indices(), b.indices());
}

// A cached mesh lives as long as it has an owner. Disabling the component and deactivating its
// game object both have to give up ownership.
TEST_F(ProceduralPolygonTest, DisablingOneOfTwoSharersKeepsTheMeshForTheOther) {
    ProceduralPolygon* first = Make("First");
    ProceduralPolygon* second = Make("Second");
    first->UpdateGeometry();
    second->UpdateGeometry();
    // Copied by value, since first->key() turns null as soon as the graphic is disabled.
    const MeshKey key = *first->key();
    first->SetEnabled(false);
    EXPECT_EQ(first->key(), nullptr);
    EXPECT_TRUE(first->mesh().vertices().empty());
    EXPECT_TRUE(MeshGenerator::IsCached(key));
    EXPECT_EQ(MeshGenerator::OwnerCount(key), 1);
    // The last owner goes here, through the game object and not the component, and the entry goes
    // with it.
    second->gameObject().SetActive(false);
    EXPECT_FALSE(MeshGenerator::IsCached(key));
    // Enabling again marks it for rebuild and it comes back.
    first->SetEnabled(true);
    EXPECT_TRUE(first->isGeometryDirty());
    EXPECT_EQ(first->UpdateGeometry().vertexCount(), 16);
    // An inactive graphic draws nothing.
    CustomVertexHelper out;
    // PopulateMesh is called directly, without UpdateGeometry, so the inactive state has to be
    // respected on this path too.
    second->PopulateMesh(out);
    EXPECT_TRUE(out.vertices().empty());
}

TEST_F(ProceduralPolygonTest, ChangingTheLookReleasesTheOldMesh) {
    ProceduralPolygon* polygon = Make("Panel");
    polygon->UpdateGeometry();
    // A copy is needed, because the rebuild below replaces the polygon's own key.
    const MeshKey before = *polygon->key();
    BodySettings body = polygon->GetBodySettings();
    body.m_color = {0, 1, 0, 1};
    polygon->SetBodySettings(body);
    EXPECT_TRUE(polygon->isGeometryDirty());
    EXPECT_TRUE(polygon->isMaterialDirty());
    polygon->UpdateGeometry();
    // This polygon was the only owner, so moving to the new key must drop the old entry; otherwise
    // each colour change would leave a mesh behind.
    EXPECT_FALSE(MeshGenerator::IsCached(before));
    // Vertex 0 belongs to the innermost ring, which shows the plain body colour: float green 1
    // becomes byte 255.
    EXPECT_EQ(polygon->mesh().vertices()[0].color, (Color32{0, 255, 0, 255}));
}

// The first rebuild fills the cache and sizes the buffers. The second has the same key, so it
// should find the mesh and copy it into storage that is already large enough.
TEST_F(ProceduralPolygonTest, SecondIdenticalRebuildAllocatesNothing) {
    ProceduralPolygon* polygon = Make("Panel");
    polygon->SetCorners(RectCorners(0.3f, true));
    polygon->UpdateGeometry();
    // Without this the second UpdateGeometry would have nothing to do, and the count of 0 would
    // prove nothing.
    polygon->MarkDirty();
    testing_support::StartCountingAllocations();
    const CustomVertexHelper& mesh = polygon->UpdateGeometry();
    // Counting stops before the EXPECT lines, whose own allocations must not be included.
    const long allocations = testing_support::StopCountingAllocations();
    EXPECT_EQ(allocations, 0);
    // More than the 16 vertices of a sharp rectangle shows that the rounding really was built.
    EXPECT_GT(mesh.vertexCount(), 16);
}

// Reversed corners make the shape calculation fail. The error is logged with the object's name in
// front, nothing is drawn, and the key still names the last mesh that was built.
TEST_F(ProceduralPolygonTest, FailedMeshIsLoggedLeavesTheGraphicEmptyAndKeepsThePreviousKey) {
    ProceduralPolygon* polygon = Make("Badge");
    polygon->UpdateGeometry();
    const MeshKey good = *polygon->key();
    std::vector<Corner> reversed = RectCorners();
    std::reverse(reversed.begin(), reversed.end());
    engine::LogCapture log;
    polygon->SetCorners(reversed);
    EXPECT_TRUE(polygon->UpdateGeometry().vertices().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Badge: Incorrect vertices ordering in convex polygon"), 1);
    ASSERT_NE(polygon->key(), nullptr);
    EXPECT_TRUE(*polygon->key() == good);
    // The next good rebuild draws again.
    polygon->SetCorners(RectCorners());
    EXPECT_EQ(polygon->UpdateGeometry().vertexCount(), 16);
}

// A name is kept only if it is empty or made of plain forward-slash segments. Parent and
// current-directory segments, a leading, trailing or doubled slash, backslashes, colons and
// control characters are refused, which leaves the source image empty and logs one warning.
TEST_F(ProceduralPolygonTest, SpriteNamesThatCouldLeaveTheSpritesFolderAreRefused) {
    ProceduralPolygon* polygon = Make("Icon");
    struct Case {
        const char* name;
        bool kept;
    };
    const Case cases[] = {{"Buttons/Round", true},   {"", true},         {"../secret", false},
                          {"/etc/passwd", false},    {"a\\b", false},    {"C:icon", false},
                          {"Buttons//Round", false}, {"./Round", false}, {"Buttons/", false},
                          {"Round\nName", false}};
    for (const Case& c : cases) {
        // A fresh capture for each name keeps the warning count of one case out of the next.
        engine::LogCapture log;
        polygon->SetSourceImage(c.name);
        EXPECT_EQ(polygon->GetSourceImage(), c.kept ? std::string(c.name) : std::string()) << c.name;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "is refused"), c.kept ? 0 : 1) << c.name;
        EXPECT_TRUE(polygon->isMaterialDirty());
    }
}

// Extent of the mesh's positions.
struct Bounds {
    // Starts inside out, so the first point replaces both ends. An empty list leaves lo above hi.
    engine::Vec2 lo{1e9f}, hi{-1e9f};
};
// The accessor lets one function measure both mesh vertices and bare screen points.
template <class Positions, class Get>
Bounds BoundsOf(const Positions& positions, Get get) {
    Bounds b;
    for (const auto& p : positions) {
        b.lo = glm::min(b.lo, get(p));
        b.hi = glm::max(b.hi, get(p));
    }
    return b;
}
Bounds MeshBounds(const CustomVertexHelper& mesh) {
    return BoundsOf(mesh.vertices(), [](const UIVertex& v) { return v.position; });
}

TEST_F(ProceduralPolygonTest, MeshTakesItsSizeAndPivotFromTheRect) {
    ProceduralPolygon* polygon = Make("Panel");
    engine::RectTransform& rect = *polygon->rectTransform();
    rect.SetSizeDelta({200, 100});
    const CustomVertexHelper& mesh = polygon->UpdateGeometry();
    ASSERT_NE(polygon->key(), nullptr);
    EXPECT_EQ(polygon->key()->size(), engine::Vec2(200, 100));
    EXPECT_EQ(polygon->rectSize(), engine::Vec2(200, 100));
    // The outer anti-aliasing ring lies half a unit outside the rect.
    Bounds b = MeshBounds(mesh);
    EXPECT_NEAR(b.lo.x, -100.5f, 1e-4f);
    EXPECT_NEAR(b.hi.x, 100.5f, 1e-4f);
    EXPECT_NEAR(b.lo.y, -50.5f, 1e-4f);
    EXPECT_NEAR(b.hi.y, 50.5f, 1e-4f);

    // Only the pivot changes here, yet the graphic must become dirty, as its own vertices have to
    // move although the key stays equal.
    rect.SetPivot({1, 0});
    EXPECT_TRUE(polygon->isGeometryDirty());
    b = MeshBounds(polygon->UpdateGeometry());
    // Pivot (1, 0) shifts the mesh by (200 * -0.5, 100 * 0.5) = (-100, 50), so -100.5 becomes
    // -200.5 and 50.5 becomes 100.5.
    EXPECT_NEAR(b.lo.x, -200.5f, 1e-4f);
    EXPECT_NEAR(b.hi.y, 100.5f, 1e-4f);
}

// What counts is whether the resulting size differs, not which rect property was touched. A
// needless rebuild costs time; a missed one leaves a mesh of the wrong size.
TEST_F(ProceduralPolygonTest, ResizingTheRectRebuildsMovingItDoesNot) {
    struct Case {
        const char* name;
        void (*change)(engine::RectTransform& rect, engine::RectTransform& parent);
        engine::Vec2 size;  // expected afterwards
        bool rebuilds;
    };
    const Case cases[] = {
        {"size delta",
         [](engine::RectTransform& r, engine::RectTransform&) {
             r.SetSizeDelta({300, 80});
         },
         {300, 80},
         true},
        {"stretched in a parent that grows",
         [](engine::RectTransform& r, engine::RectTransform& p) {
             // With anchors at opposite corners the size is the parent's plus the delta: 400 - 20
             // = 380 and 300 - 20 = 280.
             r.SetAnchorMin({0, 0});
             r.SetAnchorMax({1, 1});
             r.SetSizeDelta({-20, -20});
             p.SetSizeDelta({400, 300});
         },
         {380, 280},
         true},
        {"moved",
         [](engine::RectTransform& r, engine::RectTransform&) {
             r.SetAnchoredPosition({30, -7});
         },
         {200, 100},
         false},
        {"parent resized, fixed anchors",
         [](engine::RectTransform&, engine::RectTransform& p) {
             // Here the panel's two anchors coincide, so the parent's size adds nothing to its
             // own, which stays 200 x 100.
             p.SetSizeDelta({400, 300});
         },
         {200, 100},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* parent = engine::GameObject::Create("Parent");
        engine::RectTransform& parentRect = engine::RectTransform::Require(*parent);
        parentRect.SetSizeDelta({500, 500});
        ProceduralPolygon* polygon = Make("Panel");
        polygon->transform().SetParent(&parent->transform(), false);
        engine::RectTransform& rect = *polygon->rectTransform();
        rect.SetSizeDelta({200, 100});
        // Settles the setup changes first, so that a dirty flag seen later can come only from the
        // change under test.
        polygon->UpdateGeometry();
        const MeshKey before = *polygon->key();
        EXPECT_FALSE(polygon->isGeometryDirty());

        c.change(rect, parentRect);
        EXPECT_EQ(polygon->isGeometryDirty(), c.rebuilds);
        polygon->UpdateGeometry();
        EXPECT_FALSE(polygon->isGeometryDirty());
        EXPECT_EQ(polygon->key()->size(), c.size);
        // After a resize the panel owns a different key and the old entry has lost its owner.
        // Without one the key is the same, so the entry must still be there.
        EXPECT_EQ(MeshGenerator::IsCached(before), !c.rebuilds) << "the old mesh is released";
        engine::Object::Destroy(parent);
        // Each case starts from the same 200 x 100 key. The old panel is destroyed and a frame run
        // first, so that it cannot linger as an extra owner of that key.
        m_engine.Frames(1);
    }
}

TEST_F(ProceduralPolygonTest, ScreenPositionsFollowTheRectOnItsCanvas) {
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::Canvas>()->SetScaleFactor(2);
    ProceduralPolygon* polygon = Make("Panel");
    // Seeded with one point, so the check below shows that a failed call clears the list and does
    // not merely leave it alone.
    std::vector<engine::Vec2> screen{{1, 1}};
    polygon->UpdateGeometry();
    EXPECT_FALSE(polygon->GetScreenPositions(screen)) << "not on a canvas yet";
    EXPECT_TRUE(screen.empty());

    polygon->transform().SetParent(&root->transform(), false);
    // Together with the canvas factor of 2, one mesh unit covers 1.5 * 2 = 3 pixels.
    polygon->transform().SetLocalScale({1.5f, 1.5f, 1});
    engine::RectTransform& rect = *polygon->rectTransform();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    // An off-centre pivot catches mix-ups between the pivot and the middle. The pivot lands at
    // (240, 600), so the 600 x 300 pixel rect spans (90, 375) to (690, 675).
    rect.SetPivot({0.25f, 0.75f});
    rect.SetSizeDelta({200, 100});
    rect.SetAnchoredPosition({120, 300});
    const CustomVertexHelper& mesh = polygon->UpdateGeometry();
    ASSERT_TRUE(polygon->GetScreenPositions(screen));
    ASSERT_EQ(screen.size(), mesh.vertices().size());

    // The outermost ring sits half a unit outside the rect's world corners: 0.5 x 1.5 x 2 pixels.
    engine::Vec2 corners[4];
    // Index 0 is used as the low corner and index 2 as the high one.
    rect.GetWorldCorners(corners);
    const Bounds onScreen = BoundsOf(screen, [](const engine::Vec2& p) { return p; });
    const float ring = 0.5f * 1.5f * 2.0f;
    EXPECT_NEAR(onScreen.lo.x, corners[0].x - ring, 1e-3f);
    EXPECT_NEAR(onScreen.lo.y, corners[0].y - ring, 1e-3f);
    EXPECT_NEAR(onScreen.hi.x, corners[2].x + ring, 1e-3f);
    EXPECT_NEAR(onScreen.hi.y, corners[2].y + ring, 1e-3f);
    // The pivot itself lands where the rect puts it: anchor corner plus anchoredPosition, in pixels.
    EXPECT_EQ(polygon->screenFrame().ToScreen({0, 0}), engine::Vec2(240, 600));
}

// A component on an inactive object has not woken yet and has no rect, so size and pivot are held
// in its own fields. Waking adds the rect and copies them into it; after that the rect is the
// source.
TEST_F(ProceduralPolygonTest, WithoutARectTheFieldsServeAndSeedTheRectAddedOnWaking) {
    engine::GameObject* go = engine::GameObject::Create("Sleeping");
    go->SetActive(false);
    auto* polygon = go->AddComponent<ProceduralPolygon>();
    polygon->SetRectSize({80, 40});
    polygon->SetPivot({0, 1});
    EXPECT_EQ(polygon->rectTransform(), nullptr);
    EXPECT_EQ(polygon->rectSize(), engine::Vec2(80, 40));
    EXPECT_EQ(polygon->pivot(), engine::Vec2(0, 1));
    go->SetActive(true);
    ASSERT_NE(polygon->rectTransform(), nullptr);
    EXPECT_EQ(polygon->rectTransform()->sizeDelta(), engine::Vec2(80, 40));
    EXPECT_EQ(polygon->rectTransform()->pivot(), engine::Vec2(0, 1));
    // From now on the rect decides, and the setters write through to it.
    polygon->SetRectSize({60, 30});
    // Had the setter changed only the field, the rect would still say 80 x 40 and the mesh would
    // be built at the old size.
    EXPECT_EQ(polygon->rectTransform()->sizeDelta(), engine::Vec2(60, 30));
    EXPECT_EQ(polygon->UpdateGeometry().vertexCount(), 16);
    EXPECT_EQ(polygon->key()->size(), engine::Vec2(60, 30));
}

// Reads a scene from text with the polygon types registered.
std::vector<engine::GameObject*> BuildScene(testing_support::TestEngine& e, const std::string& text) {
    RegisterProceduralPolygonTypes();
    auto roots = engine::SceneBuilder::BuildFromText(text, "test.json", nullptr, nullptr, e->resources());
    for (engine::GameObject* root : roots) engine::SceneBuilder::WakeUp(root);
    return roots;
}

TEST_F(ProceduralPolygonTest, ReadFromSceneDataWithOldCornersAndBadValues) {
    // Opened before the scene is built, because the stroke width is clamped and logged during
    // loading.
    engine::LogCapture log;
    const auto roots = BuildScene(m_engine, R"({"objects": [{"name": "Card", "components": [
        {"type": "ProceduralPolygon", "fields": {
            "m_stroke": {"m_hasStroke": true, "m_stroke": {"m_width": -2, "m_position": "Inside"},
                         "m_color": [1, 0, 0, 1]},
            "m_body": {"m_hasBody": true, "m_color": [0, 0, 1, 1],
                       "m_antialiasing": {"m_width": 1, "m_position": "Outside"}},
            "m_raycastTarget": true,
            "m_rectSize": [80, 40],
            "m_corners": [
                {"anchor": [0, 0]},
                {"anchor": [0, 1], "color": [1, 0, 0, 1]},
                {"anchor": [1, 1], "value": 5},
                {"anchor": [1, 0], "color": [0, 1, 0, 1], "m_hasColorSerializedData": true}]}}]}]})");
    ASSERT_EQ(roots.size(), 1u);
    auto* polygon = roots[0]->GetComponent<ProceduralPolygon>();
    ASSERT_NE(polygon, nullptr);
    EXPECT_TRUE(polygon->raycastTarget());
    EXPECT_EQ(polygon->rectSize(), engine::Vec2(80, 40));
    ASSERT_EQ(polygon->corners().size(), 4u);
    // Corners from before colours existed are white; a colour given in data is kept.
    EXPECT_EQ(polygon->corners()[0].color, (engine::Color{1, 1, 1, 1}));
    // This corner has a colour but no flag saying so. The colour still has to win over the white
    // default, which corner 0 gets because it has neither.
    EXPECT_EQ(polygon->corners()[1].color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(polygon->corners()[3].color, (engine::Color{0, 1, 0, 1}));
    // The flag is set after loading, even though the data left it out, so the filled-in colour
    // counts as real from then on.
    EXPECT_TRUE(polygon->corners()[0].m_hasColorSerializedData);
    EXPECT_EQ(polygon->corners()[2].value, 5.0f);
    EXPECT_EQ(polygon->GetStrokeSettings().width(), 0.0f);
    // Clamping the width next to it must not reset a position that was read correctly.
    EXPECT_EQ(polygon->GetStrokeSettings().position(), OutlinePosition::Inside);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "stroke width -2"), 1);
    EXPECT_GT(polygon->UpdateGeometry().vertexCount(), 0);
}

// The polygon's size and pivot fields seed only a rect that it has to add itself. With one in the
// data both fields are ignored, otherwise waking would overwrite the layout with 80 x 40.
TEST_F(ProceduralPolygonTest, ARectGivenInSceneDataWinsOverTheOldSizeField) {
    const auto roots = BuildScene(m_engine, R"({"objects": [{"name": "Card", "components": [
        {"type": "RectTransform", "fields": {"m_sizeDelta": [200, 100], "m_pivot": [0, 0]}},
        {"type": "ProceduralPolygon", "fields": {"m_rectSize": [80, 40], "m_pivot": [1, 1]}}]}]})");
    ASSERT_EQ(roots.size(), 1u);
    auto* polygon = roots[0]->GetComponent<ProceduralPolygon>();
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->rectSize(), engine::Vec2(200, 100));
    EXPECT_EQ(polygon->pivot(), engine::Vec2(0, 0));
    polygon->UpdateGeometry();
    EXPECT_EQ(polygon->key()->size(), engine::Vec2(200, 100));
}

}  // namespace
