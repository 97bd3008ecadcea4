// The progression bot on the shipped city, booted as the runner boots it. It plays only through
// touches: with the input controller or the interface's event system switched off it gets
// nowhere and says so, and a city that cannot earn anything is reported as stuck.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/common/ProgressionBot.h"
#include "app/common/StateDump.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/analytics/AnalyticsStartupOptions.h"
#include "game/core/Services.h"
#include "game/economy/PlayerProgress.h"
#include "game/input/InputController.h"
#include "game/persistence/IStorage.h"
#include "game/startup/Preloading.h"
#include "tests/support/TestEngine.h"

namespace {

using Json = nlohmann::json;

class ProgressionBotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bot plays through taps: a first start's consent popups count as answered.
        Game::AnalyticsStartupOptions::AnswerConsentQuestions(true);
        Game::Preloading::BeforeSceneLoad();
    }
    void TearDown() override {
        Game::Preloading::Shutdown();
        engine.Shutdown();
    }

    void LoadCity() { ASSERT_NE(engine->scenes().LoadScene("GameplayScene"), nullptr); }

    // The runner's loop; counts the bot's touches the game saw begin.
    void Play(App::ProgressionBot& bot) {
        while (!bot.done()) {
            bot.BeforeFrame(*engine);
            engine->Frame(0.2f);
            for (const engine::Touch& touch : engine->input().touches())
                if (touch.fingerId == App::ProgressionBot::kFingerId &&
                    touch.phase == engine::TouchPhase::Began)
                    ++touchesSeen;
            bot.AfterFrame(*engine);
        }
    }

    template <class T>
    static void DisableInScene() {
        for (engine::GameObject* root : engine::Engine::Get().scenes().GetActiveScene()->GetRootGameObjects())
            if (T* found = root->GetComponentInChildren<T>()) {
                found->SetEnabled(false);
                return;
            }
        FAIL() << "the city has no such component";
    }

    static int BuiltSlots(const Json& dump) {
        int built = 0;
        for (const Json& slot : dump["slots"])
            if (!slot["buildingId"].get<std::string>().empty()) ++built;
        return built;
    }

    testing_support::TestEngine engine;
    int touchesSeen = 0;
};

TEST_F(ProgressionBotTest, TenMinutesFromAFreshSaveReachTheFirstMilestoneByTaps) {
    LoadCity();
    engine::LogCapture log;
    App::ProgressionBot bot(10.0 / 60.0);
    Play(bot);

    const Json dump = Json::parse(Game::StateDump::Capture());
    EXPECT_GE(dump["milestone"].get<int>(), 1);
    EXPECT_GE(BuiltSlots(dump), 3);
    const App::BotFigures& figures = bot.figures();
    EXPECT_FALSE(figures.stuck) << figures.stuckReason;
    ASSERT_FALSE(figures.milestones.empty());
    EXPECT_LE(figures.milestones.front().time, 5 * 60.0)
        << "a new player's first milestone within five minutes";
    EXPECT_EQ(log.Count("[Bot] milestone 1 at "), 1);
    EXPECT_GE(figures.milestonePopupsClosed, 1)
        << "the city celebrates a milestone with a popup, and the bot plays on after closing it";
    // A merge takes one of the two buildings away.
    EXPECT_EQ(figures.builds - figures.merges, BuiltSlots(dump))
        << "every building in the city came from one of the bot's taps";
    // A building takes a tap on its slot and one on a card; every upgrade a tap on the button.
    EXPECT_GE(touchesSeen, 2 * figures.builds + figures.upgrades);
    // The last gesture may still be waiting for its frame when the time is up.
    EXPECT_GE(touchesSeen, figures.taps - 1) << "each of the bot's gestures reached the game as a touch";

    // The slots open at the start are noted at 0; those behind the first milestone not before it.
    for (const App::BotSlotOpening& opening : figures.slotOpenings) {
        if (opening.slotId == "A1" || opening.slotId == "B1") {
            EXPECT_EQ(opening.time, 0.0);
        }
        if (opening.slotId == "C1") {
            EXPECT_GE(opening.time, figures.milestones.front().time);
        }
    }
    EXPECT_EQ(bot.Finish(*engine), 0);
}

// Without the input path the bot cannot build: it calls no game function itself.
TEST_F(ProgressionBotTest, WithoutTheInputPathNothingIsBuiltAndTheBotSaysItIsStuck) {
    struct Case {
        const char* name;
        void (*disable)();
        const char* failure;  // what the bot saw fail
    };
    const Case cases[] = {
        {"input controller", &DisableInScene<Game::InputController>, "[Bot] tap on slot A1 had no effect"},
        {"event system", &DisableInScene<engine::EventSystem>, "[Bot] build A1 had no effect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->scenes().LoadScene("GameplayScene");
        engine->Frame(0.2f);
        c.disable();
        engine::LogCapture log;
        App::ProgressionBot bot(10.0 / 60.0);
        Play(bot);

        EXPECT_TRUE(bot.figures().stuck);
        EXPECT_GT(log.Count(c.failure), 0) << bot.figures().stuckReason;
        EXPECT_EQ(BuiltSlots(Json::parse(Game::StateDump::Capture())), 0);
        EXPECT_EQ(bot.figures().builds, 0);
        EXPECT_GT(bot.figures().taps, 0) << "it did try";
        EXPECT_EQ(bot.Finish(*engine), 3);
    }
}

TEST_F(ProgressionBotTest, ACityWithNoMoneyAndNoIncomeIsReportedStuck) {
    Game::PlayerProgress& progress = Game::Services::Get<Game::IStorage>()->GetRef<Game::PlayerProgress>();
    progress.moneyInitialized = true;
    progress.moneyValue = 0.0f;
    LoadCity();
    engine::LogCapture log;
    App::ProgressionBot bot(1.0);
    Play(bot);

    EXPECT_TRUE(bot.figures().stuck);
    EXPECT_NE(bot.figures().stuckReason.find("no income and nothing affordable"), std::string::npos)
        << bot.figures().stuckReason;
    EXPECT_EQ(bot.figures().taps, 0) << "nothing was worth a tap";
    EXPECT_EQ(log.Count("[Bot] stuck at "), 1);
    EXPECT_NEAR(engine->time(), App::ProgressionBot::kStuckGraceSeconds, 2.0)
        << "after the grace period, not at once and not at the end of the hour";
    EXPECT_EQ(bot.Finish(*engine), 3);
}

}  // namespace
