/*
 * Follows a style from its JSON asset to the polygon it changes. The fixture writes the assets to
 * a temporary content directory, starts an engine on it and keeps loaded styles alive; a stylizer
 * then passes its style to the polygon on its own object, or to the one its field refers to. The
 * tests read back the polygon's settings, corners, dirty flags and vertices, and look in the log
 * for styles that cannot be applied.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/SceneBuilder.h"
#include "modules/procedural_polygons/MeshGenerator.h"
#include "modules/procedural_polygons/PolygonStyles.h"
#include "modules/procedural_polygons/PolygonStylizers.h"
#include "modules/procedural_polygons/PolygonTypes.h"
#include "modules/procedural_polygons/ProceduralPolygon.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace Brisk::ProceduralPolygons;

// Styles as the game ships them: configuration assets shared from content/resources.
class PolygonStylesTest : public ::testing::Test {
protected:
    // The types are registered first, because the assets name them in their type fields, and the
    // files are in place before the engine starts on the directory.
    PolygonStylesTest() {
        RegisterProceduralPolygonTypes();
        engine::Log::SetEchoToStderr(false);
        MeshGenerator::ClearCache();
        // The antialiasing width of -1 is out of range on purpose; a test expects it to be 0 after
        // loading.
        m_content.Write("resources/Styles/RedBody.json", R"({"type": "BodyStyle", "fields": {"body": {
            "m_hasBody": true, "m_color": [1, 0, 0, 1],
            "m_antialiasing": {"m_width": -1, "m_position": "Center"}}}})");
        m_content.Write("resources/Styles/BlueStroke.json", R"({"type": "StrokeStyle", "fields": {"stroke": {
            "m_hasStroke": true, "m_stroke": {"m_width": 2, "m_position": "Outside"}, "m_color": [0, 0, 1, 1],
            "m_antialiasing": {"m_width": 1, "m_position": "Center"}}}})");
        m_content.Write("resources/Styles/Drop.json", R"({"type": "ShadowStyle", "fields": {"shadow": {
            "m_hasShadow": true, "m_width": 4, "m_offset": 3, "m_angle": 270, "m_color": [0, 0, 0, 0.5]}}})");
        m_content.Write("resources/Styles/FourColours.json", R"({"type": "CornersStyle", "fields": {
            "cornersColors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1], [1, 1, 1, 1]]}})");
        m_content.Write("resources/Styles/ThreeColours.json", R"({"type": "CornersStyle", "fields": {
            "cornersColors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1]]}})");
        m_content.Write("resources/Styles/Pill.json",
                        R"({"type": "RoundingStyle", "fields": {"cornersRoundings": [
            {"isPercentage": true, "value": 1}, {"isPercentage": true, "value": 1},
            {"isPercentage": false, "value": 6}, {"isPercentage": false, "value": 0}]}})");
        // This card has no rounding part, which is allowed, while the next one lacks its shadow
        // part, which is an error.
        m_content.Write("resources/Styles/Card.json", R"({"type": "ProceduralPolygonStyle", "fields": {
            "bodyStyle": "Styles/RedBody", "strokeStyle": "Styles/BlueStroke", "shadowStyle": "Styles/Drop",
            "cornersStyle": "Styles/FourColours"}})");
        m_content.Write("resources/Styles/BrokenCard.json", R"({"type": "ProceduralPolygonStyle", "fields": {
            "bodyStyle": "Styles/RedBody", "strokeStyle": "Styles/BlueStroke",
            "cornersStyle": "Styles/FourColours"}})");
        m_engine = std::make_unique<testing_support::TestEngine>(m_content.path());
    }
    ~PolygonStylesTest() override { MeshGenerator::ClearCache(); }

    // Hands out a raw pointer that stays valid while m_keep holds the asset, which is until the
    // fixture ends. An asset of another type gives null.
    template <class T>
    const T* Load(const std::string& path) {
        m_keep.push_back(engine::Resources::Load<T>(path));
        return dynamic_cast<const T*>(m_keep.back().get());
    }

    ProceduralPolygon* MakePolygon() {
        return engine::GameObject::Create("Card")->AddComponent<ProceduralPolygon>();
    }

    // Members are destroyed from the last to the first, so the kept assets are let go before the
    // engine, and the engine before the directory it reads.
    testing_support::TempContent m_content;
    std::unique_ptr<testing_support::TestEngine> m_engine;
    std::vector<std::shared_ptr<const engine::Asset>> m_keep;
};

TEST_F(PolygonStylesTest, SettingStylesAppliesThemAndRaisesTheEvent) {
    ProceduralPolygon* polygon = MakePolygon();
    auto* bodyStylizer = polygon->gameObject().AddComponent<BodyStylizer>();
    auto* strokeStylizer = polygon->gameObject().AddComponent<StrokeStylizer>();
    auto* shadowStylizer = polygon->gameObject().AddComponent<ShadowStylizer>();
    int changes = 0;
    bodyStylizer->OnStyleChanged = [&] { ++changes; };

    bodyStylizer->SetStyle(nullptr);
    EXPECT_EQ(changes, 0);
    const BodyStyle* red = Load<BodyStyle>("Styles/RedBody");
    ASSERT_NE(red, nullptr);
    // Values read from data are validated on load.
    EXPECT_EQ(red->body.antialiasingWidth(), 0.0f);
    // Building the geometry clears its dirty flag; without this the check below would also pass
    // for a polygon that was dirty from the start.
    polygon->UpdateGeometry();
    bodyStylizer->SetStyle(red);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bodyStylizer->style(), red);
    EXPECT_EQ(polygon->GetBodySettings().color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(polygon->isGeometryDirty());

    strokeStylizer->SetStyle(Load<StrokeStyle>("Styles/BlueStroke"));
    EXPECT_EQ(polygon->GetStrokeSettings().width(), 2.0f);
    EXPECT_EQ(polygon->GetStrokeSettings().position(), OutlinePosition::Outside);
    shadowStylizer->SetStyle(Load<ShadowStyle>("Styles/Drop"));
    EXPECT_TRUE(polygon->GetShadowSettings().hasShadow());
    EXPECT_EQ(polygon->GetShadowSettings().angle(), 270.0f);
}

TEST_F(PolygonStylesTest, CornerColoursMultiplyTheBodyColour) {
    ProceduralPolygon* polygon = MakePolygon();
    // Without stroke and antialiasing the mesh is one ring of four vertices, so each vertex stands
    // for one corner.
    polygon->SetStrokeSettings(StrokeSettings::WithoutStroke());
    polygon->SetBodySettings(BodySettings::Custom({1, 1, 1, 0.5f}, LineWidth::WithoutLine()));
    polygon->UpdateGeometry();
    polygon->ClearMaterialDirty();
    auto* stylizer = polygon->gameObject().AddComponent<CornersStylizer>();
    stylizer->SetStyle(Load<CornersStyle>("Styles/FourColours"));
    // Corner colours are stored in the vertices, so the mesh has to be built again while the
    // material can stay.
    EXPECT_TRUE(polygon->isGeometryDirty());
    EXPECT_FALSE(polygon->isMaterialDirty());
    const CustomVertexHelper& mesh = polygon->UpdateGeometry();
    ASSERT_EQ(mesh.vertexCount(), 4);
    // The outline starts at the last corner (white), then corners 0, 1, 2.
    const Color32 expected[] = {{255, 255, 255, 128}, {255, 0, 0, 128}, {0, 255, 0, 128}, {0, 0, 255, 128}};
    // The body's alpha of 0.5 times the corner's 1 gives 127.5, rounded to 128; its white leaves
    // the corner's red, green and blue as they are.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mesh.vertices()[i].color, expected[i]) << i;
}

TEST_F(PolygonStylesTest, RoundingStyleSetsEveryCornersRounding) {
    ProceduralPolygon* polygon = MakePolygon();
    auto* stylizer = polygon->gameObject().AddComponent<RoundingStylizer>();
    stylizer->SetStyle(Load<RoundingStyle>("Styles/Pill"));
    const auto& corners = polygon->corners();
    ASSERT_EQ(corners.size(), 4u);
    // The style mixes both kinds of rounding, so the flag must be copied along with the value:
    // corner 0 has a share of 1, corner 2 an absolute 6.
    EXPECT_TRUE(corners[0].isPercentValue);
    EXPECT_EQ(corners[0].value, 1.0f);
    EXPECT_FALSE(corners[2].isPercentValue);
    EXPECT_EQ(corners[2].value, 6.0f);
    EXPECT_EQ(corners[3].value, 0.0f);
    // Colours are not touched.
    EXPECT_EQ(corners[0].color, (engine::Color{1, 1, 1, 1}));
}

TEST_F(PolygonStylesTest, CompositeStyleAppliesItsParts) {
    ProceduralPolygon* polygon = MakePolygon();
    auto* stylizer = polygon->gameObject().AddComponent<ProceduralPolygonStylizer>();
    stylizer->SetStyle(Load<ProceduralPolygonStyle>("Styles/Card"));
    EXPECT_EQ(polygon->GetBodySettings().color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(polygon->GetStrokeSettings().color(), (engine::Color{0, 0, 1, 1}));
    EXPECT_TRUE(polygon->GetShadowSettings().hasShadow());
    EXPECT_EQ(polygon->corners()[1].color, (engine::Color{0, 1, 0, 1}));
    // No rounding part.
    EXPECT_EQ(polygon->corners()[1].value, 0.0f);
}

TEST_F(PolygonStylesTest, IncompleteStylesAreLoggedAndLeaveThePolygonUnchanged) {
    ProceduralPolygon* polygon = MakePolygon();
    // `apply` gets the polygon's object and sets one style that must fail; `logged` is a part of
    // the error text that must appear exactly once.
    struct Case {
        const char* name;
        std::function<void(engine::GameObject&)> apply;
        const char* logged;
    };
    const Case cases[] = {
        {"three colours for four corners",
         [&](engine::GameObject& go) {
             go.AddComponent<CornersStylizer>()->SetStyle(Load<CornersStyle>("Styles/ThreeColours"));
         },
         "has 3 entries for 4 corners"},
        {"missing sub-style",
         [&](engine::GameObject& go) {
             // Body and stroke are present here and could be applied. That the polygon keeps its
             // old body shows that a missing part stops the style before the body is set.
             go.AddComponent<ProceduralPolygonStylizer>()->SetStyle(
                 Load<ProceduralPolygonStyle>("Styles/BrokenCard"));
         },
         "missing a sub-style"},
        {"no target polygon",
         [&](engine::GameObject&) {
             // A new object without a polygon, so the stylizer has nothing to work on; the object
             // passed in is ignored.
             auto* stylizer = engine::GameObject::Create("Loose")->AddComponent<BodyStylizer>();
             stylizer->SetStyle(Load<BodyStyle>("Styles/RedBody"));
         },
         "has no target polygon"},
    };
    // Taken once before the loop, so a change left by one case would also show in those after it.
    const std::vector<Corner> cornersBefore = polygon->corners();
    const BodySettings bodyBefore = polygon->GetBodySettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        c.apply(polygon->gameObject());
        EXPECT_EQ(log.Count(engine::LogLevel::Error, c.logged), 1);
        EXPECT_EQ(polygon->corners(), cornersBefore);
        EXPECT_EQ(polygon->GetBodySettings(), bodyBefore);
    }
}

TEST_F(PolygonStylesTest, StylizerInASceneAppliesItsStyleWhenItWakes) {
    engine::LogCapture log;
    // The stylizer refers to the polygon by its id 1, as the two are on different objects.
    auto roots =
        engine::SceneBuilder::BuildFromText(R"({"objects": [
        {"name": "Target", "components": [{"type": "ProceduralPolygon", "id": 1}]},
        {"name": "Styler", "components": [
            {"type": "BodyStylizer", "fields": {"m_style": "Styles/RedBody", "m_proceduralPolygon": 1}}]}]})",
                                            "styles.json", nullptr, nullptr, (*m_engine)->resources());
    ASSERT_EQ(roots.size(), 2u);
    // Nothing calls SetStyle here: the stylizer applies the style from its field when it wakes.
    // The target is the first root and is woken before it.
    for (engine::GameObject* root : roots) engine::SceneBuilder::WakeUp(root);
    // An error logged while building or waking fails the test with its own text, so a bad
    // reference is named rather than seen just as a wrong colour.
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) ADD_FAILURE() << line.text;
    auto* polygon = roots[0]->GetComponent<ProceduralPolygon>();
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->GetBodySettings().color(), (engine::Color{1, 0, 0, 1}));
}

}  // namespace
