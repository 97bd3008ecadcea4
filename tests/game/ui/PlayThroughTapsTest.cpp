// The game played through the real input path: touches on the screen, the input controller, the
// slot's tap marker, the popups' buttons. Nothing here calls the game's functions directly.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "game/city/BuildingSlot.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Preloading.h"
#include "game/ui/CreateBuildingPopupCard.h"
#include "game/ui/StateDump.h"
#include "tests/support/TestEngine.h"

namespace {

using Json = nlohmann::json;

// Boots the gameplay scene for each test, turns a slot's world position or a button's rectangle
// into a screen point, and sends a touch there. Outcomes are read mainly from the JSON state dump,
// a snapshot that has to be captured again after every tap.
class PlayThroughTapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game::Preloading::BeforeSceneLoad();
        ASSERT_NE(engine->scenes().LoadScene("GameplayScene"), nullptr);
        // Runs 0.6 s of game time, so the scene has settled before the first tap.
        engine.Frames(3, 0.2f);
    }
    void TearDown() override {
        Game::Preloading::Shutdown();
        engine.Shutdown();
    }

    // Began and Ended go in separate frames, with the same finger and point, so the input code
    // sees a press and then a release without a drag.
    void TapAt(engine::Vec2 point) {
        engine->input().SetTouches({{0, point, {0, 0}, engine::TouchPhase::Began}});
        engine.Frames(1, 0.05f);
        engine->input().SetTouches({{0, point, {0, 0}, engine::TouchPhase::Ended}});
        engine.Frames(1, 0.05f);
        engine.Frames(10, 0.05f);  // popups animate in; cooldowns pass
    }
    void TapSlot(const std::string& id) {
        for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>())
            if (slot->slotId() == id) {
                // Aims half a unit above the slot's origin and projects through the camera as it
                // stands now, so the point is worked out anew for each tap.
                const engine::Vec3 screen =
                    engine::Camera::main()->WorldToScreenPoint(slot->transform().position() + engine::Vec3(0, 0.5f, 0));
                TapAt({screen.x, screen.y});
                return;
            }
        // FAIL returns from this helper only; the calling test carries on.
        FAIL() << "no slot " << id;
    }
    static engine::Vec2 CenterOf(engine::Component& c) {
        const engine::Rect r = c.GetComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    static engine::GameObject* Named(const std::string& name) { return engine::GameObject::Find(name); }
    static Json Dump() { return Json::parse(Game::StateDump::Capture()); }
    // An unknown id gives a null value, whose fields compare unequal, so the expectation fails
    // instead of throwing.
    static Json SlotOf(const Json& dump, const std::string& id) {
        for (const Json& slot : dump["slots"])
            if (slot["id"] == id) return slot;
        return {};
    }

    testing_support::TestEngine engine;
};

TEST_F(PlayThroughTapsTest, BuildThenUpgradeThroughTaps) {
    TapSlot("A1");
    Json dump = Dump();
    ASSERT_EQ(dump["popup"], "create") << "a tap on an empty open slot offers buildings";

    std::vector<Game::CreateBuildingPopupCard*> cards;
    for (auto* root : engine->scenes().GetActiveScene()->GetRootGameObjects()) root->GetComponentsInChildren(cards);
    ASSERT_EQ(cards.size(), 2u) << "two cards";
    // Price, id and money are copied before the tap because the purchase closes the popup, and the
    // cards should not be read after that.
    const float price = cards[0]->costValue();
    EXPECT_GT(price, 0.0f);
    const std::string offered = cards[0]->buildingConfig()->buildingId;
    const float moneyBefore = dump["money"].get<float>();

    engine::Button* buy = cards[0]->gameObject().GetComponentInChildren<engine::Button>();
    ASSERT_NE(buy, nullptr);
    TapAt(CenterOf(*buy));
    dump = Dump();
    EXPECT_EQ(SlotOf(dump, "A1")["buildingId"], offered);
    EXPECT_EQ(SlotOf(dump, "A1")["powerLevel"], 1);
    EXPECT_NEAR(dump["money"].get<float>(), moneyBefore - price, 5.0f) << "paid the price (plus a little income)";
    EXPECT_EQ(dump["popup"], "none");

    // Earn enough for an upgrade, then tap the building and its upgrade button.
    engine.Frames(300, 0.2f);
    // After 300 frames of 0.2 s, a minute of income, the same tap now finds a building and opens
    // the other popup.
    TapSlot("A1");
    ASSERT_EQ(Dump()["popup"], "upgrade");
    engine::GameObject* upgrade = Named("UpgradeButton");
    ASSERT_NE(upgrade, nullptr);
    TapAt(CenterOf(*upgrade->GetComponent<engine::RectTransform>()));
    EXPECT_EQ(SlotOf(Dump(), "A1")["powerLevel"], 2);
}

}  // namespace
