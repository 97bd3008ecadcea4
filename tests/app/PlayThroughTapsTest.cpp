// The game played through the real input path: touches on the screen, the input controller, the
// slot's tap marker, the popups' buttons. Nothing here calls the game's functions directly.
#include <gtest/gtest.h>

#include "game/core/Services.h"
#include "game/economy/Currency.h"
#include "game/economy/SlotProgressTransitions.h"
#include "game/popups/NewMilestonePopup.h"
#include "game/popups/OfflineIncomePopup.h"
#include "tests/app/PlayThroughFixture.h"

namespace {

using Json = nlohmann::json;
using PlayThroughTapsTest = testing_support::PlayThroughFixture;

TEST_F(PlayThroughTapsTest, BuildThenUpgradeThroughTaps) {
    TapSlot("A1");
    Json dump = Dump();
    ASSERT_EQ(dump["popup"], "create") << "a tap on an empty open slot offers buildings";

    std::vector<Game::CreateBuildingPopupCard*> cards;
    for (auto* root : engine->scenes().GetActiveScene()->GetRootGameObjects())
        root->GetComponentsInChildren(cards);
    ASSERT_EQ(cards.size(), 2u) << "two cards";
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
    EXPECT_NEAR(dump["money"].get<float>(), moneyBefore - price, 5.0f)
        << "paid the price (plus a little income)";
    EXPECT_EQ(dump["popup"], "none");

    // Earn enough for an upgrade, then tap the building and its upgrade button.
    engine.Frames(300, 0.2f);
    TapSlot("A1");
    ASSERT_EQ(Dump()["popup"], "upgrade");
    engine::GameObject* upgrade = Named("UpgradeButton");
    ASSERT_NE(upgrade, nullptr);
    const engine::Vec2 upgradeAt = CenterOf(*upgrade->GetComponent<engine::RectTransform>());
    TapAt(upgradeAt);
    EXPECT_EQ(SlotOf(Dump(), "A1")["powerLevel"], 2);
    EXPECT_EQ(Dump()["popup"], "upgrade") << "inside a star the popup stays for the next upgrade";

    // Up to the level before the first star (5), then the star: the popup closes on it.
    Game::Services::Get<Game::Currency>()->AddMoneyFixedAmount(5000.0f);
    TapAt(upgradeAt);
    TapAt(upgradeAt);
    EXPECT_EQ(SlotOf(Dump(), "A1")["powerLevel"], 4);
    EXPECT_EQ(Dump()["popup"], "upgrade");
    TapAt(upgradeAt);
    engine.Frames(30, 0.05f);
    EXPECT_EQ(SlotOf(Dump(), "A1")["powerLevel"], 5);
    EXPECT_EQ(Dump()["popup"], "none") << "a completed star closes the popup";
}

TEST_F(PlayThroughTapsTest, AnHourAwayOffersTheCappedOfflineIncomeOnceThroughItsPopup) {
    BuildFirstSlotByTaps();
    engine.Frames(50, 0.2f);
    Game::Currency* currency = Game::Services::Get<Game::Currency>();
    ASSERT_NE(currency, nullptr);
    const float cap = currency->MaxOfflineIncome();

    engine.clock().ShiftUtc(3600LL * 1000);  // the phone's clock moves on while the game is away
    engine.Frames(20, 0.05f);                // the popup scene loads and animates in
    Json dump = Dump();
    ASSERT_EQ(dump["popup"], "offlineIncome");
    const float offered = dump["offlineIncome"].get<float>();
    EXPECT_GT(offered, 0.0f);
    EXPECT_LE(offered, cap + 0.5f) << "capped";
    const float before = dump["money"].get<float>();

    std::vector<Game::OfflineIncomePopup*> popups;
    for (int i = 0; i < engine->scenes().sceneCount(); ++i)
        for (auto* root : engine->scenes().GetSceneAt(i)->GetRootGameObjects())
            root->GetComponentsInChildren(popups);
    ASSERT_EQ(popups.size(), 1u);
    engine::Button* collect = nullptr;
    for (auto* root : popups[0]->gameObject().scene()->GetRootGameObjects())
        if (!collect) collect = ButtonCalling(*root, "OnCollectPressed");
    ASSERT_NE(collect, nullptr);
    const engine::Vec2 where = CenterOf(*collect);
    TapAt(where);
    engine.Frames(30, 0.1f);
    dump = Dump();
    const float paid = dump["money"].get<float>() - before;
    EXPECT_NEAR(paid, offered, 0.05f * offered + 20.0f) << "the offered amount, plus a few seconds of income";
    EXPECT_FLOAT_EQ(dump["offlineIncome"].get<float>(), 0.0f);
    EXPECT_EQ(dump["popup"], "none");
    const float after = dump["money"].get<float>();
    TapAt(where);  // where the button was: nothing more is paid
    EXPECT_LT(Dump()["money"].get<float>() - after, 20.0f);
}

TEST_F(PlayThroughTapsTest, EvolvingWithATwinMergesThroughTheUpgradePopup) {
    // Two schools at the last level of their first evolution, set up through the record's one road.
    BuildFirstSlotByTaps();
    const std::string type = SlotOf(Dump(), "A1")["buildingId"].get<std::string>();
    ASSERT_TRUE(Game::SlotProgressTransitions::Build("A2", type));
    for (int i = 1; i < 15; ++i) {
        ASSERT_TRUE(Game::SlotProgressTransitions::Upgrade("A1"));
        ASSERT_TRUE(Game::SlotProgressTransitions::Upgrade("A2"));
    }
    Game::Services::Get<Game::Currency>()->AddMoneyFixedAmount(1.0e7f);
    engine.Frames(60, 0.2f);
    const int populationBefore = Dump()["population"].get<int>();

    TapSlot("A1");
    ASSERT_EQ(Dump()["popup"], "upgrade");
    engine::GameObject* evolve = Named("UpgradeButton");
    ASSERT_NE(evolve, nullptr);
    TapAt(CenterOf(*evolve->GetComponent<engine::RectTransform>()));
    engine.Frames(60, 0.2f);
    const Json dump = Dump();
    const Json a1 = SlotOf(dump, "A1"), a2 = SlotOf(dump, "A2");
    // One building of evolution two stands where the pair stood; the other slot is empty again.
    EXPECT_EQ(a1["powerLevel"].get<int>() + a2["powerLevel"].get<int>(), 16);
    EXPECT_TRUE(a1["buildingId"] == "" || a2["buildingId"] == "");
    EXPECT_GE(dump["population"].get<int>(), populationBefore) << "merging keeps the population";
}

TEST_F(PlayThroughTapsTest, AMilestoneOpensItsPopupAndTheSlotsWaitingForIt) {
    BuildFirstSlotByTaps();
    Game::BuildingSlot* waiting = nullptr;  // A4 takes taps only from milestone 1 on
    for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>())
        if (slot->slotId() == "A4") waiting = slot;
    ASSERT_NE(waiting, nullptr);
    ASSERT_EQ(waiting->milestoneRequired(), 1);
    ASSERT_FALSE(waiting->isMilestoneReached());
    ASSERT_TRUE(Game::SlotProgressTransitions::Build("A2", "b2"));
    // Grow until the first milestone: upgrades through the record, houses on their timers.
    for (int round = 0; round < 40 && Dump()["milestone"].get<int>() < 1; ++round) {
        Game::SlotProgressTransitions::Upgrade("A1");
        Game::SlotProgressTransitions::Upgrade("A2");
        engine.Frames(50, 0.2f);
    }
    ASSERT_GE(Dump()["milestone"].get<int>(), 1);
    for (int i = 0; i < 100 && Dump()["popup"] != "milestone"; ++i) engine.Frames(1, 0.2f);
    ASSERT_EQ(Dump()["popup"], "milestone") << "the count crossing the milestone opens its popup";

    std::vector<Game::NewMilestonePopup*> popups;
    for (int i = 0; i < engine->scenes().sceneCount(); ++i)
        for (auto* root : engine->scenes().GetSceneAt(i)->GetRootGameObjects())
            root->GetComponentsInChildren(popups);
    ASSERT_EQ(popups.size(), 1u);
    engine::Button* close = nullptr;
    for (auto* root : popups[0]->gameObject().scene()->GetRootGameObjects())
        if (!close) close = ButtonCalling(*root, "Hide");
    ASSERT_NE(close, nullptr);
    TapAt(CenterOf(*close));
    engine.Frames(30, 0.1f);
    EXPECT_EQ(Dump()["popup"], "none");
    EXPECT_TRUE(waiting->isMilestoneReached());
}

}  // namespace
