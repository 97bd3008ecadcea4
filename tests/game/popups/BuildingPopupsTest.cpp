// The create and upgrade popups of the gameplay scene, driven through the real templates: taps on
// slots open them, taps on their buttons buy, upgrade, merge and remove buildings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/city/BuildingSlot.h"
#include "game/city/HouseGrid.h"
#include "game/city/HousesStateUpdater.h"
#include "game/city/Population.h"
#include "game/economy/BuildingsConfigExtensionsCurrency.h"
#include "game/popups/CreateBuildingPopup.h"
#include "game/popups/CreateBuildingPopupCard.h"
#include "game/popups/SimpleButtonEffects.h"
#include "game/popups/UpgradeBuildingPopup.h"
#include "game/scenes/PopupAnimation.h"
#include "modules/procedural_polygons/ProceduralPolygon.h"
#include "tests/game/popups/PopupFixture.h"

namespace {

using Game::SimpleButtonEffects;
using State = Game::SimpleButtonEffects::State;
using Currency = Game::BuildingsConfigExtensionsCurrency;

// Loads both popups from one template and lets tests change slot records and money before running
// frames, so that the popups react as they would in play. The tests read a null result of Child as
// "not on show", which makes it their check for visibility.
class BuildingPopupsTest : public popup_test::PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        // Started before the template is instantiated, so that errors logged during loading are
        // counted.
        engine::LogCapture load;
        popups = Instantiate("UI/BuildingPopups");
        ASSERT_NE(popups, nullptr);
        EXPECT_EQ(load.Count(engine::LogLevel::Error), 0) << "the templates load without data errors";
        create = popups->GetComponentInChildren<Game::CreateBuildingPopup>(true);
        upgrade = popups->GetComponentInChildren<Game::UpgradeBuildingPopup>(true);
        // A fatal failure in SetUp keeps the test body from running, so the tests use create and
        // upgrade without checking them again.
        ASSERT_TRUE(create && upgrade);
        Frames();
    }

    // extra is pasted into the JSON object after the last field, so it must be empty or begin with
    // a comma. Slots that are spawned together are given different positions through at.
    Game::BuildingSlot* Slot(const std::string& id, const std::string& extra = "",
                             const std::string& at = "[0,0,0]") {
        return SpawnOne<Game::BuildingSlot>(
            "BuildingSlot", R"({"m_slotId":")" + id + R"(","m_isUnlockedByDefault":true)" + extra + "}", at);
    }
    // A standing building of a type at a level with its sequence number.
    void Stand(const std::string& slotId, int type, int level, int sequence = 1) {
        // The order is sequence, current level, highest level, type id. The highest level equals
        // the current one, as for a building that has only grown.
        Record(slotId) = Game::SlotProgress{sequence, level, level, Type(type).buildingId};
    }
    engine::GameObject& CreateRoot() { return create->gameObject(); }
    engine::GameObject& UpgradeRoot() { return upgrade->gameObject(); }
    engine::GameObject* UpgradeButton() { return Child(UpgradeRoot(), "UpgradeButton"); }
    // Dereferences the button, so call it only while the upgrade popup is on show.
    SimpleButtonEffects* UpgradeLook() { return UpgradeButton()->GetComponent<SimpleButtonEffects>(); }
    engine::GameObject* CardObject(Game::CreateBuildingPopupCard* card) { return &card->gameObject(); }
    // Lets the show or hide animation run to its end.
    void Settle() { Frames(30); }
    bool Shown(engine::GameObject& root) { return Child(root, "Panel") != nullptr; }

    engine::GameObject* popups = nullptr;
    Game::CreateBuildingPopup* create = nullptr;
    Game::UpgradeBuildingPopup* upgrade = nullptr;
};

TEST_F(BuildingPopupsTest, TappingAnEmptySlotOffersTwoPricedTypesAndACardTapBuysOne) {
    Game::BuildingSlot* slot = Slot("s1");
    // This is a record without a slot object in the scene, which is enough for the building to be
    // counted.
    Stand("other", 0, 3);  // one Bakery stands already: the next one costs more
    EXPECT_FALSE(Shown(CreateRoot())) << "hidden until a slot is tapped";
    slot->OnBuildingPressed();
    Settle();
    ASSERT_TRUE(create->isOpen());
    ASSERT_TRUE(Shown(CreateRoot()));

    std::set<std::string> offered;
    for (Game::CreateBuildingPopupCard* card : {create->leftCard(), create->rightCard()}) {
        const Game::BuildingConfig* type = card->buildingConfig();
        ASSERT_NE(type, nullptr);
        offered.insert(type->buildingId);
        // The expected price uses the sequence number the purchase would receive: 2 for a Bakery
        // and 1 for a type that has no building yet.
        const float price = Currency::GetInitialBuildingCost(
            evolutionConfig, progress().GetNextBuildingSequenceNumber(type->buildingId));
        EXPECT_FLOAT_EQ(card->costValue(), price) << type->buildingId;
        EXPECT_EQ(TextOf(Child(*CardObject(card), "BuyButton")), Coins(price));
        EXPECT_EQ(TextOf(Child(*CardObject(card), "Title")), type->title);
        EXPECT_EQ(Child(*CardObject(card), "Icon")->GetComponent<engine::Image>()->sprite(),
                  type->buildingIcon);
    }
    // The set drops duplicates, so two entries mean that the cards differ.
    EXPECT_EQ(offered.size(), 2u) << "two different types";
    EXPECT_NE(Child(CreateRoot(), "ShuffleButton"), nullptr) << "a slot without fixed offers can shuffle";

    Game::CreateBuildingPopupCard* left = create->leftCard();
    const Game::BuildingConfig& chosen = *left->buildingConfig();
    // Copied before the tap, because buying adds a building and with it changes what the next one
    // of this type costs.
    const float price = left->costValue();
    ASSERT_GE(currency->GetMoneyAmount(), price);
    Frames();
    engine::Selectable* tapped = Tap(Child(*CardObject(left), "BuyButton"));
    ASSERT_NE(tapped, nullptr);
    // Tap returns what was really hit, so this also proves that nothing lies over the button.
    EXPECT_EQ(&tapped->gameObject(), Child(*CardObject(left), "BuyButton"));

    EXPECT_EQ(spent, std::vector<float>{price});
    const Game::SlotProgress& record = Record("s1");
    EXPECT_EQ(record.buildingId, chosen.buildingId);
    EXPECT_EQ(record.powerLevel, 1);
    // The offers are random, so the bought type may or may not be the Bakery that already stands
    // once.
    EXPECT_EQ(record.sequence, chosen.buildingId == "Bakery" ? 2 : 1);
    EXPECT_EQ(changedSlots, std::vector<std::string>{"s1"});
    EXPECT_GT(storage.commits, 0);
    EXPECT_FALSE(create->isOpen());
    Settle();
    EXPECT_FALSE(Shown(CreateRoot())) << "the panel hides after the purchase";

    // The slot is built now: its tap opens the upgrade popup instead.
    slot->OnBuildingPressed();
    Settle();
    EXPECT_FALSE(create->isOpen());
    EXPECT_TRUE(upgrade->isOpen());
}

TEST_F(BuildingPopupsTest, ShortMoneyLeavesTheCardUntappableAndSpendsNothing) {
    Game::BuildingSlot* slot = Slot("s1");
    slot->OnBuildingPressed();
    Frames();
    Game::CreateBuildingPopupCard* left = create->leftCard();
    // One coin below the price. The look is checked after a frame, because it is refreshed there
    // and not at the moment the money changes.
    SetMoney(left->costValue() - 1.0f);
    Frames();
    SimpleButtonEffects* look = left->buttonEffects();
    // NotEnough is a state of its own, separate from the Inactive shown when something other than
    // money is in the way.
    EXPECT_EQ(look->state(), State::NotEnough);
    EXPECT_FALSE(look->button()->interactable());

    Tap(Child(*CardObject(left), "BuyButton"));
    create->OnBuildingSelected(*left->buildingConfig());  // even a call that gets past the button
    EXPECT_TRUE(spent.empty());
    EXPECT_FALSE(Record("s1").isBuilt());
    EXPECT_TRUE(changedSlots.empty());
    EXPECT_TRUE(create->isOpen()) << "the popup stays open";

    // Holding exactly the price is enough; there is no need to have more.
    SetMoney(left->costValue());
    Frames();
    EXPECT_EQ(look->state(), State::Active) << "the tint follows the money each frame";

    Tap(Child(CreateRoot(), "CloseButton"));
    EXPECT_FALSE(create->isOpen());
    Settle();
    EXPECT_FALSE(Shown(CreateRoot()));
}

TEST_F(BuildingPopupsTest, APurchaseThatCannotBeBuiltCostsNothing) {
    // A type whose id cannot be saved: the build itself refuses it after the price was taken.
    Game::BuildingConfig blank;
    // The cards do not offer this type. The test hands it straight to OnBuildingSelected.
    blank.buildingId = " ";
    blank.title = "Blank";
    struct Case {
        const char* name;
        bool builtMeanwhile;  // another building stood on the slot by the time of the tap
        const Game::BuildingConfig* type;
        const char* logged;
    };
    const Case cases[] = {
        {"the slot got a building meanwhile", true, nullptr, "got a building meanwhile"},
        {"the build is refused", false, &blank, "the price is paid back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the slot of the previous round, so that "s1" leads to the one spawned next.
        Game::ObjectTracker::Clear<Game::BuildingSlot>();
        Slot("s1");
        Record("s1") = Game::SlotProgress{};
        SetMoney(1e6f);
        spent.clear();
        received.clear();
        changedSlots.clear();
        create->Show("s1");
        ASSERT_TRUE(create->isOpen());
        // Done after Show, so the popup opened for an empty slot and finds it taken only when the
        // choice is made.
        if (c.builtMeanwhile) Stand("s1", 2, 3);
        // A copy, taken after the other building was placed, so the checks below compare with what
        // stood there at the moment of the tap.
        const Game::SlotProgress before = Record("s1");
        engine::LogCapture log;
        create->OnBuildingSelected(c.type ? *c.type : *create->leftCard()->buildingConfig());
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FLOAT_EQ(currency->GetMoneyAmount(), 1e6f) << "no money is lost";
        // For the taken slot both lists are empty. For the refused build the price goes out and
        // comes back, so the lists still match in size.
        EXPECT_EQ(spent.size(), received.size()) << "whatever was taken was paid back";
        EXPECT_EQ(Record("s1").buildingId, before.buildingId) << "the slot keeps what stood there";
        EXPECT_EQ(Record("s1").powerLevel, before.powerLevel);
        EXPECT_EQ(Record("s1").sequence, before.sequence);
        EXPECT_TRUE(changedSlots.empty());
        if (c.builtMeanwhile) {
            EXPECT_TRUE(spent.empty()) << "nothing is charged for a slot that is taken";
            EXPECT_FALSE(create->isOpen()) << "the popup for a taken slot closes";
        }
        // Closes the popup if it is still open, so that the next round starts from the same state.
        create->OnCancelPressed();
        Settle();
    }
}

TEST_F(BuildingPopupsTest, FixedOffersApplyToASlotsFirstBuildingOnly) {
    engine::LogCapture log;
    struct Case {
        const char* name;
        std::string options;
        int powerLevelMax;                  // > 0: the slot had a building before
        std::vector<std::string> expected;  // empty: random offers
        bool canShuffle;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"two fixed offers",
         R"(,"m_predefinedOptions":["Buildings/Park","Buildings/Cafe"])",
         0,
         {"Park", "Cafe"},
         false,
         nullptr},
        {"three fixed offers",
         R"(,"m_predefinedOptions":["Buildings/Park","Buildings/Cafe","Buildings/Bakery"])",
         0,
         {"Park", "Cafe"},
         false,
         "Too many options for the building slot 'fixed'."},
        {"one fixed offer", R"(,"m_predefinedOptions":["Buildings/Library"])", 0, {"Library"}, true, nullptr},
        {"built before",
         R"(,"m_predefinedOptions":["Buildings/Park","Buildings/Cafe"])",
         4,
         {},
         true,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::ObjectTracker::Clear<Game::BuildingSlot>();
        Slot("fixed", c.options);
        // The slot is empty in every case. Only the highest level tells whether it was built on
        // before, and with 4 there the fixed offers no longer apply.
        Record("fixed") = Game::SlotProgress{0, 0, c.powerLevelMax, ""};
        // Part of the choice is random, so a single pass could be right by luck; the rounds make a
        // wrong pick likely to show.
        for (int round = 0; round < 8; ++round) {
            const Game::BuildingConfig* left = nullptr;
            const Game::BuildingConfig* right = nullptr;
            bool canShuffle = false;
            // Fatal on failure, because left and right would still be null and are dereferenced
            // next.
            ASSERT_TRUE(create->SelectBuildingOptions("fixed", false, left, right, canShuffle));
            EXPECT_NE(left->buildingId, right->buildingId);
            EXPECT_EQ(canShuffle, c.canShuffle);
            // With one fixed offer only the left card is certain; the right one is a random other
            // type, so shuffling stays possible. With no fixed offer the test asks just for two
            // different types.
            if (!c.expected.empty()) {
                EXPECT_EQ(left->buildingId, c.expected[0]);
            }
            if (c.expected.size() > 1) {
                EXPECT_EQ(right->buildingId, c.expected[1]);
            }
        }
        if (c.warning) {
            EXPECT_TRUE(log.Contains(c.warning));
        }
    }
}

TEST_F(BuildingPopupsTest, ShufflingOffersTheTwoTypesNotOnShow) {
    Slot("s1");
    create->Show("s1");
    // Repeated because the picks are random. No type on show may return, which takes at least four
    // types: two on the cards and two to replace them.
    for (int round = 0; round < 6; ++round) {
        const std::set<std::string> before{create->leftCard()->buildingConfig()->buildingId,
                                           create->rightCard()->buildingConfig()->buildingId};
        Tap(Child(CreateRoot(), "ShuffleButton"));
        const std::set<std::string> after{create->leftCard()->buildingConfig()->buildingId,
                                          create->rightCard()->buildingConfig()->buildingId};
        ASSERT_EQ(after.size(), 2u);
        for (const std::string& id : after) EXPECT_FALSE(before.count(id)) << id << " was on show already";
    }
}

TEST_F(BuildingPopupsTest, ShufflingAmongExactlyThreeTypesBringsTheThirdOne) {
    engine::LogCapture log;
    Slot("s1");
    // With two of the three types on show just one is left over, so a shuffle cannot replace both
    // cards and has to bring one type back.
    buildings.buildings.resize(3);
    create->Show("s1");
    for (int round = 0; round < 8; ++round) {
        const std::set<std::string> before{create->leftCard()->buildingConfig()->buildingId,
                                           create->rightCard()->buildingConfig()->buildingId};
        ASSERT_NE(Child(CreateRoot(), "ShuffleButton"), nullptr);
        Tap(Child(CreateRoot(), "ShuffleButton"));
        const std::set<std::string> after{create->leftCard()->buildingConfig()->buildingId,
                                          create->rightCard()->buildingConfig()->buildingId};
        EXPECT_EQ(after.size(), 2u) << "two different types";
        int fresh = 0;
        // Counts the types that were not on show before: going from A and B to C and B gives 1.
        for (const std::string& id : after) fresh += before.count(id) ? 0 : 1;
        EXPECT_EQ(fresh, 1) << "the one type not on show comes up, beside one of the others";
        EXPECT_TRUE(create->leftCard()->enabled() && create->rightCard()->enabled());
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(BuildingPopupsTest, TooFewTypesStillGiveUsableOffers) {
    engine::LogCapture log;
    Slot("s1");
    buildings.buildings.resize(1);
    create->Show("s1");
    ASSERT_TRUE(create->isOpen());
    // With a single type both cards point to the same configuration instead of one staying empty.
    EXPECT_EQ(create->leftCard()->buildingConfig(), create->rightCard()->buildingConfig());
    EXPECT_EQ(Child(CreateRoot(), "ShuffleButton"), nullptr) << "nothing to shuffle to";

    // The popup is still open when the types disappear, so setting up the cards again must cope
    // with an empty list: it logs and disables the card.
    buildings.buildings.clear();
    create->SetupCards(false);
    EXPECT_TRUE(log.Contains("there is no building type to offer"));
    EXPECT_FALSE(create->leftCard()->enabled()) << "no card can be bought";
}

TEST_F(BuildingPopupsTest, UpgradeShowsTheLevelAndItsPriceAndBuysTheNextLevel) {
    Game::BuildingSlot* slot = Slot("s1");
    Stand("s1", 1, 2);
    SetMoney(1e6f);
    slot->OnBuildingPressed();
    Settle();
    ASSERT_TRUE(upgrade->isOpen());
    // Worked out before the tap, while the record is still at level 2; the same call afterwards
    // gives the price of the following level.
    const float price = Currency::GetNextLevelUpgradeCost(evolutionConfig, Record("s1"));
    EXPECT_EQ(TextOf(Child(UpgradeRoot(), "Title")), "Cafe");
    EXPECT_EQ(TextOf(Child(UpgradeRoot(), "Level")), "Level 2");
    EXPECT_EQ(TextOf(UpgradeButton()), Coins(price));
    EXPECT_EQ(TextOf(Child(UpgradeRoot(), "Cars")), "<sprite name=\"Car\"> 1");
    EXPECT_EQ(TextOf(Child(UpgradeRoot(), "Profit")),
              Coins(Currency::GetMoneyIncome(evolutionConfig, 1, 2)) + "/s");
    EXPECT_EQ(UpgradeLook()->state(), State::Active);
    // A star takes five levels, so level 2 fills two fifths of the bar.
    EXPECT_FLOAT_EQ(upgrade->levelBarFill(), 2.0f / 5.0f);

    Tap(UpgradeButton());
    EXPECT_EQ(Record("s1").powerLevel, 3);
    // The highest level rises along with the current one. It is what remains on the slot if the
    // building is later merged away or removed.
    EXPECT_EQ(Record("s1").powerLevelMax, 3);
    EXPECT_EQ(spent, std::vector<float>{price});
    EXPECT_EQ(changedSlots, std::vector<std::string>{"s1"});
    EXPECT_TRUE(upgrade->isOpen()) << "within a star the popup stays for the next upgrade";
    EXPECT_EQ(TextOf(Child(UpgradeRoot(), "Level")), "Level 3");
    EXPECT_EQ(TextOf(UpgradeButton()),
              Coins(Currency::GetNextLevelUpgradeCost(evolutionConfig, Record("s1"))));
    // Two frames land in the middle of the bounce; after Settle the scale would be back at rest
    // and the check would miss it.
    Frames(2);
    EXPECT_NE(Child(UpgradeRoot(), "Profit")->transform().localScale().x, 1.0f) << "a changed value bounces";
}

TEST_F(BuildingPopupsTest, AnUpgradeNeedsItsWholePriceInHand) {
    evolutionConfig.initialIncome = 0;  // no income between the frames: the money is what each case sets
    Game::BuildingSlot* slot = Slot("s1");
    Stand("s1", 0, 2);
    const float price = Currency::GetNextLevelUpgradeCost(evolutionConfig, Record("s1"));
    struct Case {
        const char* name;
        float money;
        bool bought;
    };
    // nextafter gives the largest float below the price, so the second case fails if the
    // comparison allows any tolerance.
    const Case cases[] = {
        {"half the price", price * 0.5f, false},
        {"just short of it", std::nextafter(price, 0.0f), false},
        {"exactly the price", price, true},
        {"more", price * 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the building back to level 2 after a round that bought level 3, which keeps the
        // price worked out above valid for each case.
        Stand("s1", 0, 2);
        SetMoney(c.money);
        spent.clear();
        changedSlots.clear();
        slot->OnBuildingPressed();
        Frames();
        ASSERT_TRUE(upgrade->isOpen());
        EXPECT_EQ(UpgradeLook()->state(), c.bought ? State::Active : State::NotEnough);
        EXPECT_EQ(UpgradeLook()->button()->interactable(), c.bought);
        Tap(UpgradeButton());
        if (!c.bought) upgrade->OnUpgradePressed();  // even a call that gets past the button
        EXPECT_EQ(Record("s1").powerLevel, c.bought ? 3 : 2);
        EXPECT_EQ(spent, c.bought ? std::vector<float>{price} : std::vector<float>{});
        EXPECT_EQ(changedSlots.size(), c.bought ? 1u : 0u);
        // In the exact case the result is 0: the whole price is taken and nothing more.
        EXPECT_FLOAT_EQ(currency->GetMoneyAmount(), c.bought ? c.money - price : c.money);
        // Level 3 completes no star, so the popup stays open whether or not the upgrade was
        // bought.
        EXPECT_TRUE(upgrade->isOpen());
        upgrade->OnCancelPressed();
        Settle();
    }
}

TEST_F(BuildingPopupsTest, CompletingAStarClosesThePopupAndTheNextOpeningShowsTheStar) {
    Game::BuildingSlot* slot = Slot("s1");
    // Level 4 is one upgrade short of the first star, which is complete at level 5.
    Stand("s1", 0, 4);
    SetMoney(1e6f);
    slot->OnBuildingPressed();
    Settle();
    // Looks the star up again on each call, so it reads the current colour even after the popup
    // has been closed and reopened.
    auto starColor = [&](int i) {
        return Child(UpgradeRoot(), "Star" + std::to_string(i))->GetComponent<engine::Image>()->color();
    };
    const engine::Color earned = Type(0).starIconColor;
    EXPECT_NE(starColor(0), earned) << "no star yet at level 4";
    EXPECT_EQ(Child(UpgradeRoot(), "Star3"), nullptr) << "an evolution of three stars shows three";
    EXPECT_EQ(Child(UpgradeRoot(), "Star0")->GetComponent<engine::Image>()->sprite(), "GoldStar");
    const float x0 =
        Child(UpgradeRoot(), "Star0")->GetComponent<engine::RectTransform>()->anchoredPosition().x;
    const float x2 =
        Child(UpgradeRoot(), "Star2")->GetComponent<engine::RectTransform>()->anchoredPosition().x;
    // Together the two checks put Star0 at -100 and Star2 at 100.
    EXPECT_FLOAT_EQ(x0, -x2) << "the stars are centred";
    EXPECT_FLOAT_EQ(x2 - x0, 200.0f);

    Tap(UpgradeButton());
    EXPECT_EQ(Record("s1").powerLevel, 5);
    EXPECT_FALSE(upgrade->isOpen()) << "a completed star closes the popup";
    // Level 5 is also the start of the next star, where the bar reads 0. Showing that at once
    // would make the bar drop to empty as the star is earned, so the new value waits for the next
    // opening.
    EXPECT_FLOAT_EQ(upgrade->levelBarFill(), 1.0f) << "the bar shows the star full while it closes";
    Settle();
    EXPECT_FALSE(Shown(UpgradeRoot()));

    slot->OnBuildingPressed();
    Settle();
    EXPECT_EQ(TextOf(Child(UpgradeRoot(), "Level")), "Level 5");
    EXPECT_EQ(starColor(0), earned);
    EXPECT_NE(starColor(1), earned);
    EXPECT_FLOAT_EQ(upgrade->levelBarFill(), 0.0f);
    auto* front = Child(UpgradeRoot(), "Front")->GetComponent<Brisk::ProceduralPolygons::ProceduralPolygon>();
    EXPECT_EQ(front->GetBodySettings().color(), earned) << "the bar takes the type's colour";
}

TEST_F(BuildingPopupsTest, TheLastLevelReadsMaxAndCannotBeBought) {
    Game::BuildingSlot* slot = Slot("s1");
    // Level 45 is the top of the last evolution: there is neither a next level to buy nor a twin
    // to look for.
    Stand("s1", 0, 45);
    SetMoney(1e9f);
    slot->OnBuildingPressed();
    Frames();
    EXPECT_EQ(TextOf(UpgradeButton()), "MAX");
    // -1 marks that there is nothing to buy. An evolution reports 0 because it is free, so the two
    // must not be treated alike.
    EXPECT_FLOAT_EQ(upgrade->costValue(), -1.0f);
    EXPECT_FALSE(upgrade->isEvolving());
    EXPECT_EQ(UpgradeLook()->state(), State::Inactive);
    // Called directly because the button is inactive.
    upgrade->OnUpgradePressed();
    EXPECT_EQ(Record("s1").powerLevel, 45);
    EXPECT_TRUE(spent.empty());
    EXPECT_FALSE(upgrade->isOpen()) << "pressing at the top just closes";
}

TEST_F(BuildingPopupsTest, WithoutATwinEvolvingIsExplainedAndRefused) {
    Game::BuildingSlot* slot = Slot("s1");
    Slot("s2", "", "[5,0,0]");
    // Level 15 ends the first evolution, so the next step is a merge with a second building of the
    // same type and level, not a purchase.
    Stand("s1", 2, 15);
    Stand("s2", 2, 14, 2);  // the same type one level lower is no twin
    slot->OnBuildingPressed();
    Frames();
    EXPECT_EQ(TextOf(UpgradeButton()), "EVOLVE");
    EXPECT_TRUE(upgrade->isEvolving());
    EXPECT_FLOAT_EQ(upgrade->costValue(), 0.0f);
    // Inactive and not NotEnough: money would not help here.
    EXPECT_EQ(UpgradeLook()->state(), State::Inactive);
    EXPECT_EQ(TextOf(Child(UpgradeRoot(), "EvolutionNoBuilding")),
              "Another level 15 Library is required for merge");
    EXPECT_EQ(Child(UpgradeRoot(), "EvolutionReady"), nullptr);
    EXPECT_FLOAT_EQ(Child(UpgradeRoot(), "Panel")->GetComponent<engine::RectTransform>()->rect().height,
                    850.0f);
    // Called directly to show that the popup itself refuses, not just its button. Neither building
    // changes and no slot is reported as changed.
    upgrade->OnUpgradePressed();
    EXPECT_EQ(Record("s1").powerLevel, 15);
    EXPECT_EQ(Record("s2").powerLevel, 14);
    EXPECT_TRUE(changedSlots.empty());

    // The twin appears while the popup is open: the button and the explanation follow.
    Record("s2").powerLevel = 15;
    // The popup is not reopened; running a frame is enough for it to look for a twin again.
    Frames();
    EXPECT_EQ(UpgradeLook()->state(), State::Active);
    EXPECT_NE(Child(UpgradeRoot(), "EvolutionReady"), nullptr);
    EXPECT_EQ(Child(UpgradeRoot(), "EvolutionNoBuilding"), nullptr);
}

TEST_F(BuildingPopupsTest, EvolvingMergesTheTwinsAndKeepsThePeople) {
    // These files must be in place before the objects below are spawned, since the spawned fields
    // name them. They give the grid a single house type and the population a base of 10.
    content.Write("resources/Houses/Small.json",
                  R"({"type":"HouseConfig","fields":{"visuals":[{"level":1}]}})");
    content.Write("resources/Grids/Small.json",
                  R"({"type":"HouseGridContent","fields":{"allowedConfigs":[{"config":"Houses/Small"}]}})");
    content.Write("resources/Population.json", R"({"type":"PopulationConfig","fields":{"populationBase":10,
        "populationPerHouseLevel":[2,5],"milestones":[{"populationRequired":20}]}})");
    Stand("a", 0, 15, 1);
    Stand("b", 0, 15, 2);
    Game::BuildingSlot* a = Slot("a");
    Slot("b", "", "[2,0,0]");
    auto* population = SpawnOne<Game::Population>("Population", R"({"m_populationConfig":"Population"})");
    SpawnOne<Game::HousesStateUpdater>("HousesStateUpdater", "{}");
    SpawnOne<Game::HouseGrid>("HouseGrid", R"({"m_content":"Grids/Small","m_gridSize":[4,2]})");
    // Lets the houses appear and settle before the people are counted.
    Frames(2);
    const int before = population->CalculateCurrentPopulation();
    // The base alone is 10, so a larger number proves that houses add to it; otherwise the
    // comparison after the merge would say little.
    ASSERT_GT(before, 10) << "the houses hold people";
    a->OnBuildingPressed();
    Frames();
    EXPECT_EQ(UpgradeLook()->state(), State::Active);
    EXPECT_NE(Child(UpgradeRoot(), "EvolutionReady"), nullptr);
    // Started just before the tap, so the error count covers the merge and what follows it.
    engine::LogCapture log;
    Tap(UpgradeButton());

    const Game::SlotProgress& survivor = Record("a");
    const Game::SlotProgress& partner = Record("b");
    EXPECT_EQ(survivor.powerLevel, 16);
    // The tapped slot "a" had sequence 1 and "b" had 2. The merged building stays in "a" but takes
    // over the 2, while "b" is reset to 0.
    EXPECT_EQ(survivor.sequence, 2) << "the larger sequence survives";
    EXPECT_FALSE(partner.isBuilt());
    EXPECT_EQ(partner.sequence, 0);
    EXPECT_EQ(partner.powerLevelMax, 15) << "the emptied slot keeps its highest level";
    // A merge leaves one building where two stood. The extra population is there to make up for
    // the people that would otherwise be lost.
    EXPECT_GT(progress().extraPopulation, 0);
    // The emptied partner is reported first and the grown building second.
    EXPECT_EQ(changedSlots, (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(spent.empty()) << "evolving is free";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_FALSE(upgrade->isOpen()) << "an evolution closes the popup";
    Frames(3);
    EXPECT_GE(population->CalculateCurrentPopulation(), before) << "nobody moves out";

    // Level 16 lies in the second evolution, which the popup shows with a frame and one marker.
    a->OnBuildingPressed();
    Frames();
    EXPECT_NE(Child(UpgradeRoot(), "EvolutionFrame"), nullptr) << "the second evolution shows its frame";
    EXPECT_NE(Child(UpgradeRoot(), "EvolutionMarker0"), nullptr);
    EXPECT_EQ(Child(UpgradeRoot(), "EvolutionMarker1"), nullptr);
    EXPECT_EQ(Child(UpgradeRoot(), "DestroyButton"), nullptr)
        << "only first-evolution buildings can be removed";
}

TEST_F(BuildingPopupsTest, OnlyTheNewestBuildingOfATypeCanBeRemovedForNothing) {
    Game::BuildingSlot* older = Slot("old");
    Game::BuildingSlot* newer = Slot("new", "", "[4,0,0]");
    // The older building has the higher level, so the test can tell that newest goes by the
    // sequence number and not by the level.
    Stand("old", 3, 3, 1);
    Stand("new", 3, 2, 2);
    older->OnBuildingPressed();
    Frames();
    EXPECT_EQ(Child(UpgradeRoot(), "DestroyButton"), nullptr);
    // Closed and settled first, so that what is found afterwards belongs to the second building.
    Tap(Child(UpgradeRoot(), "CloseButton"));
    EXPECT_FALSE(upgrade->isOpen());
    Settle();

    newer->OnBuildingPressed();
    Frames();
    ASSERT_NE(Child(UpgradeRoot(), "DestroyButton"), nullptr);
    Tap(Child(UpgradeRoot(), "DestroyButton"));
    EXPECT_FALSE(Record("new").isBuilt());
    // Removal clears the building but keeps the highest level, and so the slot no longer counts as
    // one waiting for its first building.
    EXPECT_EQ(Record("new").powerLevelMax, 2);
    EXPECT_EQ(changedSlots, std::vector<std::string>{"new"});
    EXPECT_TRUE(spent.empty() && received.empty()) << "no money back";
    EXPECT_FALSE(upgrade->isOpen());
}

TEST_F(BuildingPopupsTest, PanelsSitCentredOnScreenWithTheirButtonsInside) {
    Slot("empty");
    Game::BuildingSlot* built = Slot("built", "", "[3,0,0]");
    Stand("built", 0, 2);
    // Edges that touch count as inside; a button that sticks out on any side fails.
    const auto inside = [](const engine::Rect& inner, const engine::Rect& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    };
    struct Case {
        const char* name;
        // Kept as a function so that each popup opens in its own round of the loop and not while
        // the table is built.
        std::function<void()> open;
        engine::GameObject* root;
        std::vector<std::string> buttons;
    };
    const std::vector<Case> cases = {
        {"create",
         [&] { create->Show("empty"); },
         &CreateRoot(),
         {"BuyButton", "ShuffleButton", "CloseButton"}},
        {"upgrade",
         [&] { upgrade->Show(*built); },
         &UpgradeRoot(),
         {"UpgradeButton", "DestroyButton", "CloseButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // The panel is scaled during its animation, so its rectangle is measured only once that
        // has ended.
        Settle();
        const engine::Rect panel =
            Child(*c.root, "Panel")->GetComponent<engine::RectTransform>()->screenRect();
        // 540 and 960 are the centre of the 1080 by 1920 screen.
        EXPECT_NEAR(panel.x + panel.width * 0.5f, 540.0f, 0.5f);
        EXPECT_NEAR(panel.y + panel.height * 0.5f, 960.0f, 0.5f);
        EXPECT_LT(panel.width, 1080.0f) << "a margin on both sides";
        for (const std::string& name : c.buttons) {
            engine::GameObject* button = Child(*c.root, name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(inside(button->GetComponent<engine::RectTransform>()->screenRect(), panel)) << name;
        }
    }
}

TEST_F(BuildingPopupsTest, TheBackdropCoversTheScreenWhileThePanelGrowsAndShrinks) {
    Slot("empty");
    create->Show("empty");
    Frames(2);  // early in the appearance clip
    const auto rectOf = [&](const char* name) {
        return Child(CreateRoot(), name)->GetComponent<engine::RectTransform>()->screenRect();
    };
    const auto expectFullScreen = [&](const char* when) {
        // The backdrop must stay out of the panel's scaling; if it shrank along, the scene would
        // show around its edges.
        const engine::Rect dimmer = rectOf("Dimmer");
        EXPECT_NEAR(dimmer.width, 1080.0f, 0.5f) << when;
        EXPECT_NEAR(dimmer.height, 1920.0f, 0.5f) << when;
    };
    // Stored by value while the panel is still growing, to be compared with its width after
    // Settle.
    const engine::Rect growing = rectOf("Panel");
    expectFullScreen("while the panel grows in");
    Settle();
    EXPECT_LT(growing.width, rectOf("Panel").width) << "the panel itself grows in";
    create->OnCancelPressed();
    // Again early in the animation, this time while the panel is on its way out.
    Frames(2);
    expectFullScreen("while the panel shrinks away");
}

TEST_F(BuildingPopupsTest, OneSlotTapShowsOnePopup) {
    Game::BuildingSlot* empty = Slot("empty");
    Game::BuildingSlot* built = Slot("built", "", "[3,0,0]");
    Stand("built", 0, 2);
    empty->OnBuildingPressed();
    // No frame passes between the two taps, so the second popup has to close the first at once and
    // not on a later update.
    built->OnBuildingPressed();
    EXPECT_FALSE(create->isOpen()) << "the create popup closed for the upgrade popup";
    EXPECT_TRUE(upgrade->isOpen());
    // isOpen changes immediately, but the closed panel stays visible until its hide animation has
    // run.
    Settle();
    EXPECT_FALSE(Shown(CreateRoot()));
    EXPECT_TRUE(Shown(UpgradeRoot()));
}

}  // namespace
