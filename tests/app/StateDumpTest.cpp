// The whole game booted as the runner boots it: start-up, the gameplay scene, the state dump,
// and what a first building does to it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/common/StateDump.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "game/analytics/AnalyticsStartupOptions.h"
#include "game/economy/SlotProgressTransitions.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "game/startup/Preloading.h"
#include "tests/support/TestEngine.h"

namespace {

using Json = nlohmann::json;

// A test here gets a game of its own: SetUp boots it and loads the gameplay scene, and TearDown
// takes it down again, so money and slots built by one test don't carry into the next.
class StateDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The capture has to exist before start-up runs, because the lines counted below are
        // logged during BeforeSceneLoad.
        engine::LogCapture log;
        Game::AnalyticsStartupOptions::AnswerConsentQuestions(true);
        Game::Preloading::BeforeSceneLoad();
        startupLines = log.Count("[Startup] InitializeEarly:") + log.Count("[Startup] InitializeLate:") +
                       log.Count("[Startup] Preloading:");
        ASSERT_NE(engine->scenes().LoadScene("GameplayScene"), nullptr);
        engine.Frames(2, 0.2f);
    }
    void TearDown() override {
        // The game goes first, while the engine it runs on still exists.
        Game::Preloading::Shutdown();
        engine.Shutdown();
    }
    // Adds up powerLevel over the cells of every grid in the dump. With no cells it gives 0, so it
    // serves as a single number for how much housing stands.
    static int HousesLevelSum(const Json& dump) {
        int sum = 0;
        for (const Json& grid : dump["grids"])
            for (const Json& cell : grid["cells"]) sum += cell["powerLevel"].get<int>();
        return sum;
    }

    testing_support::TestEngine engine;
    int startupLines = 0;
};

TEST_F(StateDumpTest, AFreshCityStartsWithTheStartingMoneyAndTheBasePopulation) {
    EXPECT_EQ(startupLines, 3);
    const Json dump = Json::parse(Game::StateDump::Capture());
    EXPECT_FLOAT_EQ(dump["money"].get<float>(), 120.0f);
    EXPECT_FLOAT_EQ(dump["incomePerSecond"].get<float>(), 0.0f);
    EXPECT_GT(dump["population"].get<int>(), 0) << "the base population lives there without any house";
    EXPECT_EQ(dump["milestone"].get<int>(), 0);
    EXPECT_GE(dump["slots"].size(), 20u);
    for (const char* field : {"id", "unlocked", "buildingId", "powerLevel", "sequence", "powerLevelMax"})
        EXPECT_TRUE(dump["slots"][0].contains(field)) << field;
    EXPECT_EQ(HousesLevelSum(dump), 0) << "no influence, no houses";
}

TEST_F(StateDumpTest, BuildingASlotRaisesIncomeAndTheHousesAround) {
    const Json before = Json::parse(Game::StateDump::Capture());
    // Takes the first unlocked slot in dump order. The id stays empty if none is unlocked, and the
    // assert below then stops the test before Build is called.
    std::string openSlot;
    for (const Json& slot : before["slots"])
        if (slot["unlocked"].get<bool>()) {
            openSlot = slot["id"].get<std::string>();
            break;
        }
    ASSERT_FALSE(openSlot.empty());
    ASSERT_TRUE(Game::SlotProgressTransitions::Build(openSlot, "b2"));
    // 100 frames of 0.2 s make 20 s of game time.
    engine.Frames(100, 0.2f);  // grids merge on their own timers of a few seconds

    const Json after = Json::parse(Game::StateDump::Capture());
    EXPECT_GT(after["incomePerSecond"].get<float>(), 0.0f);
    // 120 is the starting balance, so income has to outweigh anything spent in between.
    EXPECT_GT(after["money"].get<float>(), 120.0f) << "twenty seconds of income";
    EXPECT_GT(HousesLevelSum(after), HousesLevelSum(before));
    EXPECT_GT(after["population"].get<int>(), before["population"].get<int>());
    // Stays false when the slot's id is missing from the second dump, so a lost slot fails as well
    // as a wrong building or level.
    bool built = false;
    for (const Json& slot : after["slots"])
        if (slot["id"] == openSlot) built = slot["buildingId"] == "b2" && slot["powerLevel"] == 1;
    EXPECT_TRUE(built);
}

TEST_F(StateDumpTest, APauseWritesTheProgressRecordToTheDatabase) {
    engine->SetPaused(true);
    // A second Preferences object opened on the same path reads what was written out, not what the
    // running engine holds in memory.
    engine::Preferences onDisk(engine->preferences().path());
    const std::string text = onDisk.GetString("Game.PlayerProgress_storage_$^");
    // Parsing throws on empty or broken text, which also fails the test.
    const Json record = Json::parse(text);
    EXPECT_EQ(record["skinIndex"].get<int>(), 1) << "a first start shows skin 1";
    EXPECT_TRUE(record.contains("slotsProgress"));
}

}  // namespace
