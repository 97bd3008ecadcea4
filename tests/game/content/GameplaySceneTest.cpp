// The shipped gameplay scene loaded by the engine with the game's own types: it reads without a
// single data error, and the first steps of play work on it (slots open, houses grow, the first
// milestone comes within reach of the slots open before any milestone).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/SceneManager.h"
#include "game/city/BuildingSlot.h"
#include "game/city/HouseSlot.h"
#include "game/city/Population.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/IStorage.h"
#include "game/startup/GameTypes.h"
#include "tests/support/MemoryProgressStorage.h"
#include "tests/support/TestEngine.h"

namespace {

using MemoryStorage = testing_support::MemoryProgressStorage;

class GameplaySceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::RegisterEngineTypes();
        // The economy and city types, plus the scene controller the scene carries.
        Game::RegisterGameTypes();
    }
    void SetUp() override {
        Game::ObjectTracker::Clear();
        Game::Services::Set<Game::IEventBus>(&bus);
        Game::Services::Set<Game::IStorage>(&storage);
        buildings = Game::AllBuildingsConfig::LoadAndRegister();
    }
    void TearDown() override {
        engine.Shutdown();
        Game::Services::Set<const Game::AllBuildingsConfig>(nullptr);
        Game::Services::Set<Game::IStorage>(nullptr);
        Game::Services::Set<Game::IEventBus>(nullptr);
        Game::ObjectTracker::Clear();
    }

    bool Load() {
        const bool loaded = engine->scenes().LoadScene("GameplayScene") != nullptr;
        engine.Frames(2, 1.0f / 60.0f);
        return loaded;
    }
    std::map<std::string, Game::BuildingSlot*> Slots() {
        std::map<std::string, Game::BuildingSlot*> slots;
        for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>())
            slots[slot->slotId()] = slot;
        return slots;
    }
    std::set<std::string> OpenSlots() {
        std::set<std::string> open;
        for (const auto& [id, slot] : Slots())
            if (slot->isUnlocked()) open.insert(id);
        return open;
    }
    int HousesShown() {
        int count = 0;
        for (Game::HouseSlot* house : Game::ObjectTracker::Get<Game::HouseSlot>())
            count += house->hasHouse() ? 1 : 0;
        return count;
    }
    // What the purchase popup does: the record, then the event; the population follows a frame later.
    void Build(const std::string& slotId, const std::string& buildingId, int powerLevel) {
        Game::SlotProgress& record = storage.progress->GetBuildingSlotProgress(slotId);
        record.buildingId = buildingId;
        record.sequence = storage.progress->GetLastUsedBuildingSequenceNumber(buildingId) + 1;
        record.powerLevel = powerLevel;
        record.powerLevelMax = std::max(record.powerLevelMax, powerLevel);
        bus.Post(Game::OnBuildingSlotLevelChanged{slotId});
        engine.Frames(1, 1.0f / 60.0f);
    }

    testing_support::TestEngine engine{CITY_CONTENT_DIR};
    Game::DefaultEventBus bus{true};
    MemoryStorage storage;
    const Game::AllBuildingsConfig* buildings = nullptr;
};

TEST_F(GameplaySceneTest, LoadsWithoutDataErrors) {
    engine::LogCapture log;
    ASSERT_TRUE(Load());
    ASSERT_NE(buildings, nullptr);
    std::string errors;
    for (const engine::LogLine& line : log.Lines())
        if (line.level == engine::LogLevel::Error || line.level == engine::LogLevel::Exception ||
            line.text.find("[Data]") != std::string::npos)
            errors += line.text + "\n";
    EXPECT_EQ(log.Count("[Data]"), 0) << errors;
    EXPECT_TRUE(errors.empty()) << errors;
    // Every grid filled itself: each cell has a house kind, so the empty island shows lawns only.
    EXPECT_GT(Game::ObjectTracker::Count<Game::HouseSlot>(), 0);
    EXPECT_EQ(HousesShown(), 0);
}

TEST_F(GameplaySceneTest, TwoDistrictsOpenAtStartAndFirstBuildingsOpenTheirNeighbours) {
    ASSERT_TRUE(Load());
    EXPECT_EQ(OpenSlots(), (std::set<std::string>{"A1", "B1"}));
    Build("A1", "b1", 1);
    EXPECT_EQ(OpenSlots(), (std::set<std::string>{"A1", "A2", "A3", "B1"}));
    Build("A2", "b2", 1);
    // A2 opens the Market's first slot, which still waits for milestone 1.
    EXPECT_TRUE(OpenSlots().count("C1"));
    EXPECT_FALSE(Slots().at("C1")->isMilestoneReached());
}

TEST_F(GameplaySceneTest, FreshBuildingsGrowHousesAndTheFirstMilestoneIsWithinReach) {
    ASSERT_TRUE(Load());
    auto* population = Game::ObjectTracker::GetAny<Game::Population>();
    ASSERT_NE(population, nullptr);
    const int empty = population->currentPopulation();
    Build("A1", "b1", 1);
    EXPECT_GT(HousesShown(), 5) << "a fresh building reaches the cells around its plot";
    EXPECT_GT(population->currentPopulation(), empty);
    // The six slots that need no milestone, each at its second star (level 10), pass milestone 1.
    const char* early[][2] = {{"A1", "b1"}, {"A2", "b2"}, {"A3", "b3"},
                              {"B1", "b4"}, {"B2", "b5"}, {"B3", "b6"}};
    for (const auto& [slot, building] : early) Build(slot, building, 10);
    EXPECT_GE(population->currentMilestone(), 1) << "population " << population->currentPopulation();
    EXPECT_TRUE(Slots().at("C1")->isMilestoneReached());
}

}  // namespace
