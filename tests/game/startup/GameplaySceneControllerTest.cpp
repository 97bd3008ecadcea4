// Entering the city opens the offline-income popup when the waiting income reaches the minimum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/Currency.h"
#include "game/popups/OfflineIncomePopupSettings.h"
#include "game/popups/PopupTypes.h"
#include "game/scenes/SceneManagerWrapper.h"
#include "game/scenes/SceneTypes.h"
#include "game/scenes/Scenes.h"
#include "game/startup/GameTypes.h"
#include "game/startup/GameplaySceneController.h"
#include "tests/game/economy/EconomyTestSupport.h"

namespace Game {
class OfflineIncomePopup;
}

namespace Game::Tests {
namespace {

// Fixture for what the city queues on entry and on announcements. Each test builds its own
// EconomyWorld, registers the configuration it wants, and then reads the result through
// QueuedPopups.
class GameplaySceneControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterSceneTypes();
        RegisterGameplaySceneTypes();
        RegisterPopupTypes();
    }
    void SetUp() override {
        evolution.offlineIncomeMinValue = 250.0f;
        // The controller reaches the minimum of 250 through this link. Both objects are fixture
        // members, so they outlive the worlds created inside the test bodies.
        buildings.evolutionConfig.value = &evolution;
    }
    // The registered pointer refers to a fixture member, so it is cleared before that member is
    // destroyed.
    void TearDown() override { Services::Set<const AllBuildingsConfig>(nullptr); }

    // Needs a living world, since the amount is written straight into that world's progress
    // record. The Currency is the component through which the controller can find the waiting
    // income.
    void AddCurrencyWaiting(EconomyWorld& world, float offlineIncome) {
        auto* currency = engine::GameObject::Create("Currency")->AddComponent<Currency>();
        currency->SetConfig(&evolution);
        // A record whose income clock has not started returns what is waiting, unchanged.
        world.progress().offlineIncomeMoney = offlineIncome;
    }
    // The entry check can queue a popup during this call, so callers may look at the queue without
    // running a frame.
    GameplaySceneController* EnterCity() {
        return engine::GameObject::Create("City")->AddComponent<GameplaySceneController>();
    }
    // What each queued offline-income popup is to pay out.
    std::vector<float> QueuedPopups() {
        // Reads the scene queue without changing it, so a test can call this repeatedly and
        // compare the whole history. Requests for other scenes are skipped. A popup without
        // settings is recorded as a failure and left out, because the fatal ASSERT macros can't be
        // used in a function that returns a value.
        std::vector<float> money;
        for (const auto& request : Scenes::manager()->scenesToShow()) {
            if (request.sceneType != TypeKeyOf<OfflineIncomePopup>()) continue;
            const auto* settings = dynamic_cast<const OfflineIncomePopupSettings*>(request.settings.get());
            EXPECT_TRUE(request.asPopup);
            if (settings == nullptr) {
                ADD_FAILURE() << "the popup was queued without its settings";
                continue;
            }
            EXPECT_TRUE(settings->resetOfflineIncomeAfterwards);
            money.push_back(settings->moneyToGive);
        }
        return money;
    }

    BuildingsEvolutionConfig evolution;
    AllBuildingsConfig buildings;
};

// One way of entering the city. Without a Currency, waitingIncome isn't applied at all.
struct EnterCase {
    const char* name;
    bool withCurrency;
    bool withConfig;
    float waitingIncome;
    std::vector<float> expectedPopups;
};

TEST_F(GameplaySceneControllerTest, EnteringTheCityShowsIncomeFromTheMinimumOn) {
    // The minimum is inclusive: 250 opens a popup and 249.5 doesn't. In the last case 100 is below
    // the configured 250 but still opens one, which shows that the default minimum is in use and
    // is no higher than 100.
    const std::vector<EnterCase> cases = {
        {"equal to the minimum", true, true, 250.0f, {250.0f}},
        {"above the minimum", true, true, 4000.0f, {4000.0f}},
        {"just below the minimum", true, true, 249.5f, {}},
        {"no currency counts as nothing waiting", false, true, 0.0f, {}},
        {"no configuration falls back to the default minimum", true, false, 100.0f, {100.0f}},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so the expected list holds only that case's popup and not,
        // say, the 250 of the first case.
        EconomyWorld world;
        Services::Set<const AllBuildingsConfig>(c.withConfig ? &buildings : nullptr);
        if (c.withCurrency) AddCurrencyWaiting(world, c.waitingIncome);
        // Starts after the setup and just before entry, so the two log checks below concern what
        // entering the city reports.
        engine::LogCapture capture;
        EnterCity();
        EXPECT_EQ(QueuedPopups(), c.expectedPopups);
        EXPECT_EQ(capture.Contains("No AllBuildingsConfig is registered"), !c.withConfig);
        EXPECT_FALSE(capture.Contains("[Scenes] Scene 'GameplaySceneController'"))
            << "the city needs no request";
    }
}

// One offline-income popup at a time: it pays all that waits when collected, so income announced
// while it is queued waits for it instead of queueing a second popup that would pay it again.
TEST_F(GameplaySceneControllerTest, AnnouncedIncomeOpensOnePopupAtATimeOnlyWhileEnabled) {
    EconomyWorld world;
    Services::Set<const AllBuildingsConfig>(&buildings);
    // Zero is below the minimum, so entry queues nothing and the first popup has to come from the
    // announcement.
    AddCurrencyWaiting(world, 0.0f);
    GameplaySceneController* city = EnterCity();
    EXPECT_TRUE(QueuedPopups().empty());

    world.bus->Post(OnOfflineIncomeReceived{900.0f});
    EXPECT_EQ(QueuedPopups(), std::vector<float>{900.0f});
    // 1500 is well above the minimum, so only the popup already in the queue can hold this one
    // back.
    world.bus->Post(OnOfflineIncomeReceived{1500.0f});
    EXPECT_EQ(QueuedPopups(), std::vector<float>{900.0f}) << "the queued popup pays the rest";

    city->SetEnabled(false);
    world.bus->Post(OnOfflineIncomeReceived{50.0f});
    EXPECT_EQ(QueuedPopups(), std::vector<float>{900.0f}) << "unsubscribed when disabled";

    // 300 would pass the minimum of 250, so the check made on enabling has a real reason to open a
    // popup and is stopped by the queued one.
    world.progress().offlineIncomeMoney = 300.0f;
    city->SetEnabled(true);
    EXPECT_EQ(QueuedPopups(), std::vector<float>{900.0f}) << "each enable checks again, one popup at a time";
    world.bus->Post(OnOfflineIncomeReceived{60.0f});
    EXPECT_EQ(QueuedPopups(), std::vector<float>{900.0f}) << "subscribed once, not twice";
}

// The city's own check at start does not depend on whether the Currency woke before it.
TEST_F(GameplaySceneControllerTest, TheStartCheckWaitsForACurrencyThatWakesLater) {
    EconomyWorld world;
    Services::Set<const AllBuildingsConfig>(&buildings);
    EnterCity();
    EXPECT_TRUE(QueuedPopups().empty()) << "no Currency yet";
    // Created after the city on purpose, so the check made during entry could not have seen these
    // 4000. The frame that follows gives the city its Start, where it looks again.
    AddCurrencyWaiting(world, 4000.0f);
    world.engine.Frames(1);
    EXPECT_EQ(QueuedPopups(), std::vector<float>{4000.0f}) << "checked at Start, once every object woke";
}

}  // namespace
}  // namespace Game::Tests
