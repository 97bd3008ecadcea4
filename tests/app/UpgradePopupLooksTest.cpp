// What the shipped upgrade popup shows when a tap opens it: the level bar in the building's colour
// from the very first opening, and the testers' level buttons only in development builds, inside
// the panel, with nothing on top of the main button.
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "game/city/CityServices.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/SlotProgressTransitions.h"
#include "modules/procedural_polygons/ProceduralPolygon.h"
#include "tests/app/PlayThroughFixture.h"

namespace {

using Polygon = Brisk::ProceduralPolygons::ProceduralPolygon;

// Opens the popup by real taps and then looks at its parts by object name. Colours come from two
// independent places: the polygon that is drawn and the building's config entry.
class UpgradePopupLooksTest : public testing_support::PlayThroughFixture {
protected:
    // Searches the popup's whole subtree, inactive objects included, which the release case needs
    // to find the hidden DebugButtons. The first match wins. A missing name records a failure and
    // returns the popup itself, so the caller still has a valid reference.
    engine::GameObject& InPopup(const std::string& name) {
        engine::GameObject* popup = Named("UpgradeBuildingPopup");
        EXPECT_NE(popup, nullptr);
        std::vector<engine::Transform*> all;
        popup->GetComponentsInChildren(all, true);
        for (engine::Transform* t : all)
            if (t->gameObject().name() == name) return t->gameObject();
        ADD_FAILURE() << "no " << name << " in the upgrade popup";
        return *popup;
    }
    engine::Color BarColor() {
        auto* polygon = InPopup("Front").GetComponent<Polygon>();
        return polygon ? polygon->GetBodySettings().m_color : engine::Color{};
    }
    // Goes from the slot to its building id in the state dump, then to the config entry. An
    // unknown id gives the default colour.
    engine::Color StarColorOf(const std::string& slotId) {
        const std::string id = SlotOf(Dump(), slotId)["buildingId"].get<std::string>();
        const Game::BuildingConfig* type = Game::CityServices::BuildingsConfig()->GetBuildingById(id);
        return type ? type->starIconColor : engine::Color{};
    }
    engine::Rect ScreenRectOf(const std::string& name) {
        return InPopup(name).GetComponent<engine::RectTransform>()->screenRect();
    }
    // Shared edges count as inside: a rect compared with itself gives true.
    static bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    }
    // Shared edges don't count as overlap: spans 0 to 10 and 10 to 20 fail on 10 < 10, so buttons
    // may touch.
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    // Alpha is left out of the comparison.
    void ExpectSameColor(const engine::Color& a, const engine::Color& b, const char* when) {
        EXPECT_NEAR(a.r, b.r, 1e-3f) << when;
        EXPECT_NEAR(a.g, b.g, 1e-3f) << when;
        EXPECT_NEAR(a.b, b.b, 1e-3f) << when;
    }
};

TEST_F(UpgradePopupLooksTest, LevelBarHasTheBuildingsColourFromTheFirstOpening) {
    BuildFirstSlotByTaps();
    ASSERT_TRUE(Game::SlotProgressTransitions::Build("B1", "b2"));
    engine.Frames(5, 0.2f);
    const engine::Color first = StarColorOf("A1"), second = StarColorOf("B1");
    // The channel differences must add up to at least 0.05. One channel then differs by more than
    // 0.016, far above the 0.001 allowed in ExpectSameColor, so the bar can't match both buildings
    // at once.
    ASSERT_FALSE(std::abs(first.r - second.r) + std::abs(first.g - second.g) + std::abs(first.b - second.b) <
                 0.05f)
        << "the two buildings need colours that differ";

    TapSlot("A1");
    ASSERT_EQ(Dump()["popup"], "upgrade");
    // Checked before the test steps more frames, so a colour that arrives late is caught.
    ExpectSameColor(BarColor(), first, "the first opening in a session");
    engine.Frames(5, 0.05f);
    ExpectSameColor(BarColor(), first, "after the panel woke up and animated in");
    PressKey(engine::KeyCode::Escape);
    // One second of frames lets the first popup go before the next slot is tapped.
    engine.Frames(20, 0.05f);

    TapSlot("B1");
    ASSERT_EQ(Dump()["popup"], "upgrade");
    ExpectSameColor(BarColor(), second, "another building's opening");
}

// Keeps the popup helpers and adds GetParam, so the same body runs once per build kind.
class DebugButtonsByBuild : public UpgradePopupLooksTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DebugButtonsByBuild, LevelButtonsOnlyInDevelopmentBuildsAndInsideThePanel) {
    const bool development = GetParam();
    // Set before the popup opens, so that code reading the flag on opening sees this case's value.
    engine::Application::MutableFacts().isDebugBuild = development;
    BuildFirstSlotByTaps();
    TapSlot("A1");
    ASSERT_EQ(Dump()["popup"], "upgrade");
    engine.Frames(10, 0.05f);  // the appearance clip has ended: rects at their full size

    EXPECT_EQ(InPopup("DebugButtons").activeInHierarchy(), development);
    const engine::Rect panel = ScreenRectOf("Panel"), main = ScreenRectOf("UpgradeButton");
    ASSERT_TRUE(InPopup("DestroyButton").activeInHierarchy()) << "the newest building can be removed";
    const engine::Rect remove = ScreenRectOf("DestroyButton");
    EXPECT_TRUE(Inside(remove, panel));
    EXPECT_FALSE(Overlap(remove, main)) << "Remove sits beside the main button, not on it";
    // In a release build the level buttons are hidden, so their places don't matter.
    if (!development) return;
    for (const char* name : {"LevelDown", "LevelUp"}) {
        const engine::Rect button = ScreenRectOf(name);
        EXPECT_TRUE(Inside(button, panel)) << name << " inside the panel";
        EXPECT_FALSE(Overlap(button, main)) << name;
        EXPECT_FALSE(Overlap(button, remove)) << name;
    }
    // They work: +1 moves the level without paying.
    const float money = Dump()["money"].get<float>();
    TapAt(CenterOf(*InPopup("LevelUp").GetComponent<engine::RectTransform>()));
    EXPECT_EQ(SlotOf(Dump(), "A1")["powerLevel"], 2);
    // Income may arrive during the tap's frames, so the balance may grow but must not drop.
    EXPECT_GE(Dump()["money"].get<float>(), money);
}

// The generator turns the bool into a readable suffix for the test's name.
INSTANTIATE_TEST_SUITE_P(Builds, DebugButtonsByBuild, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Development" : "Release"; });

}  // namespace
