// The offline-income and milestone popup scenes, opened through the scene manager over the city.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/Camera.h"
#include "game/city/BuildingSlot.h"
#include "game/city/Population.h"
#include "game/popups/NewMilestonePopup.h"
#include "game/popups/OfflineIncomePopup.h"
#include "game/popups/UpgradeBuildingPopup.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/SimplePopup.h"
#include "tests/game/popups/PopupFixture.h"

namespace {

using Game::OfflineIncomePopup;
using Game::Scenes;

// Two lookups are kept apart here: IsLoaded asks the scene manager for a scene by name, while
// Controller and PopupCanvas search the game objects, so an object that outlives its scene can
// still be found by name.
class PopupScenesTest : public popup_test::PopupFixture {
protected:
    bool IsLoaded(const std::string& scene) { return engine->scenes().GetSceneByName(scene) != nullptr; }
    // Relies on the scene naming its object after the controller type. The result is null both
    // when that object is absent and when it lacks the component.
    template <class T>
    T* Controller() {
        engine::GameObject* object = engine::GameObject::Find(Game::SceneTypeName<T>());
        return object ? object->GetComponent<T>() : nullptr;
    }
    engine::GameObject* PopupCanvas() { return engine::GameObject::Find("Canvas"); }
};

// The halves pin the rounding to the even neighbour: 2.5 gives 2 while 3.5 gives 4, so neither
// truncation nor rounding halves up would pass. Values beyond an int stop at INT_MAX, and negative
// or NaN amounts pay 0, since converting an out-of-range float to int is undefined.
TEST(OfflineIncomeCoinsTest, AmountsBecomeWholeCoinsWithinAnInt) {
    struct Case {
        float money;
        int coins;
    };
    const Case cases[] = {{2.5f, 2},         {3.5f, 4},
                          {7.49f, 7},        {0.4f, 0},
                          {3.5e9f, INT_MAX}, {std::numeric_limits<float>::infinity(), INT_MAX},
                          {-5.0f, 0},        {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        EXPECT_EQ(OfflineIncomePopup::CoinsToPay(c.money), c.coins);
    }
}

TEST_F(PopupScenesTest, HoursAwayPayTheCappedIncomeOnceAndLeaveACoinEffect) {
    auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    (void)camera;
    Record("s1") = Game::SlotProgress{1, 1, 1, "Bakery"};
    Frames();  // the income clock starts
    // Only the UTC clock jumps and no frame runs during the gap, so the next frames meet five
    // hours at once, as after a real absence.
    engine.clock().ShiftUtc(std::chrono::milliseconds(std::chrono::hours(5)).count());
    Frames();
    // Income per second, scaled by the offline multiplier, over the capped hours in seconds. An
    // income of 2, a multiplier of 0.5 and a cap of 2 hours would give 2 * 0.5 * 2 * 3600 = 7200.
    const float capped = currency->GetMoneyIncomePerSecond() * evolutionConfig.offlineIncomeMultiplier *
                         static_cast<float>(evolutionConfig.offlineIncomeMaxTimeHours) * 3600.0f;
    ASSERT_GT(capped, evolutionConfig.offlineIncomeMinValue);
    EXPECT_NEAR(progress().offlineIncomeMoney, capped, capped * 1e-5f) << "five hours pay only the cap";
    // Copied before the popup opens, because collecting sets the stored amount back to zero.
    const float owed = progress().offlineIncomeMoney;

    // The capture starts before the request, so lines logged while the scene loads are counted
    // too.
    engine::LogCapture load;
    Scenes::OpenPopup<OfflineIncomePopup>(Game::OfflineIncomePopupSettings(owed, true));
    Frames(3);
    EXPECT_EQ(load.Count("[Data]"), 0);
    OfflineIncomePopup* popup = Controller<OfflineIncomePopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isPopup());
    // Lets the appearing animation run first: Tap aims at the place where the button is drawn at
    // that moment.
    Frames(30);
    EXPECT_EQ(TextOf(Child(*PopupCanvas(), "Value")), Coins(owed));
    EXPECT_FALSE(engine::GameObject::Find("EventSystem")->GetComponent<engine::EventSystem>()->enabled())
        << "over the city the city's own event system serves";

    Tap(Child(*PopupCanvas(), "MainButton"));
    // The payout is the whole-coin amount, not owed itself, and is turned back into a float
    // because the received events carry floats.
    const std::vector<float> paid{static_cast<float>(OfflineIncomePopup::CoinsToPay(owed))};
    EXPECT_EQ(received, paid);
    // No frame has run since the first tap, so the popup still exists and both routes to a second
    // payment, the direct call and another tap, can be tried.
    popup->OnCollectPressed();
    Tap(Child(*PopupCanvas(), "MainButton"));
    EXPECT_EQ(received, paid) << "collecting twice pays once";
    EXPECT_FLOAT_EQ(progress().offlineIncomeMoney, 0.0f) << "the offline income is not paid again";

    // The popup's scene is unloaded within these frames, so the popup pointer must not be used
    // after them.
    Frames(30);
    EXPECT_FALSE(IsLoaded("OfflineIncomePopup")) << "the popup closed itself once hidden";
    EXPECT_EQ(received.size(), 1u);
    // Still found after the scene has gone, so the effects object must not belong to the popup's
    // scene.
    engine::GameObject* effects = engine::GameObject::Find(OfflineIncomePopup::kEffectsObjectName);
    ASSERT_NE(effects, nullptr);
    EXPECT_NEAR(glm::length(effects->transform().position() - camera->transform().position()), 5.0f, 1e-4f);
    Frames(200);
    EXPECT_EQ(engine::GameObject::Find(OfflineIncomePopup::kEffectsObjectName), nullptr)
        << "the effects go away";
}

TEST_F(PopupScenesTest, ALargeOfflineIncomePaysTheLargestIntAndNoCameraStillCloses) {
    Scenes::OpenPopup<OfflineIncomePopup>(Game::OfflineIncomePopupSettings(3.5e9f, false));
    Frames(3);
    // An amount unrelated to the popup's own, set before collecting, shows whether the stored
    // income was touched.
    progress().offlineIncomeMoney = 42.0f;
    Controller<OfflineIncomePopup>()->OnCollectPressed();
    // INT_MAX has no exact float and becomes 2147483648, so the expected value goes through the
    // same conversion.
    EXPECT_EQ(received, std::vector<float>{static_cast<float>(INT_MAX)});
    EXPECT_FLOAT_EQ(progress().offlineIncomeMoney, 42.0f) << "kept when the settings say so";
    Frames(30);
    EXPECT_FALSE(IsLoaded("OfflineIncomePopup"));
    EXPECT_EQ(engine::GameObject::Find(OfflineIncomePopup::kEffectsObjectName), nullptr);
}

TEST_F(PopupScenesTest, TheMilestonePopupShowsItsPopulationAndClosesTheUpgradePopup) {
    engine::GameObject* popups = Instantiate("UI/BuildingPopups");
    auto* upgrade = popups->GetComponentInChildren<Game::UpgradeBuildingPopup>(true);
    auto* slot =
        SpawnOne<Game::BuildingSlot>("BuildingSlot", R"({"m_slotId":"s1","m_isUnlockedByDefault":true})");
    Record("s1") = Game::SlotProgress{1, 2, 2, "Cafe"};
    slot->OnBuildingPressed();
    // Without this check the later expectation that the popup is closed would also pass if it had
    // never opened.
    ASSERT_TRUE(upgrade->isOpen());

    engine::LogCapture load;
    Scenes::OpenPopup<Game::NewMilestonePopup>(Game::NewMilestonePopupSettings(600));
    Frames(3);
    EXPECT_EQ(load.Count("[Data]"), 0);
    ASSERT_NE(Controller<Game::NewMilestonePopup>(), nullptr);
    EXPECT_FALSE(upgrade->isOpen()) << "the milestone popup takes the screen";
    Frames(30);
    EXPECT_EQ(TextOf(Child(*PopupCanvas(), "Value")), "<sprite name=\"Population\"> 600");

    Tap(Child(*PopupCanvas(), "MainButton"));
    Frames(30);
    EXPECT_FALSE(IsLoaded("NewMilestonePopup"));
}

TEST_F(PopupScenesTest, WithoutAValueTheMilestonePopupShowsTheThresholdReached) {
    content.Write("resources/Population.json", R"({"type":"PopulationConfig","fields":{"populationBase":10,
        "milestones":[{"populationRequired":20},{"populationRequired":60}]}})");
    SpawnOne<Game::Population>("Population", R"({"m_populationConfig":"Population"})");
    progress().extraPopulation = 60;  // 70 people: past the threshold of 60 by 10
    Frames();
    Scenes::OpenPopup<Game::NewMilestonePopup>();
    Frames(3);
    auto* popup = Controller<Game::NewMilestonePopup>();
    ASSERT_NE(popup, nullptr);
    // Of the thresholds 20 and 60, both are passed by 70 people; the higher one is shown, not the
    // population itself.
    EXPECT_EQ(popup->PopulationToShow(), 60);
    EXPECT_EQ(TextOf(Child(*PopupCanvas(), "Value")), "<sprite name=\"Population\"> 60");
}

TEST_F(PopupScenesTest, ThePopupShellHidesOnceAndTellsWhenItsAnimationsEnd) {
    Scenes::OpenPopup<Game::NewMilestonePopup>(Game::NewMilestonePopupSettings(5));
    Frames(2);
    // After two frames the shell exists but is still appearing, so the listeners are attached in
    // time to hear the end of that animation.
    auto* shell = PopupCanvas()->GetComponent<Game::SimplePopup>();
    int appeared = 0, disappeared = 0;
    shell->onAppeared.AddListener([&] { ++appeared; });
    shell->onDisappeared.AddListener([&] { ++disappeared; });
    EXPECT_TRUE(shell->isPopup());
    Frames(30);
    EXPECT_EQ(appeared, 1);
    shell->Hide();
    // Lets the hiding get under way, so that the second call arrives in the middle of it.
    Frames(2);
    shell->Hide();
    EXPECT_TRUE(shell->isHiding());
    Frames(30);
    EXPECT_EQ(disappeared, 1) << "a second Hide while hiding is ignored";
}

}  // namespace
