#pragma once
// A small city for tests: an engine with a content folder, the bus, a storage that holds one
// player progress in memory, a building configuration made in code, and scene snippets built
// from JSON text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "game/city/CityEconomy.h"
#include "game/city/CityTypes.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/economy/EconomyTypes.h"
#include "game/persistence/IStorage.h"
#include "tests/support/MemoryProgressStorage.h"
#include "tests/support/TestEngine.h"

namespace city_test {

using MemoryStorage = testing_support::MemoryProgressStorage;

class CityFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::RegisterEngineTypes();
        Game::RegisterEconomyTypes();
        Game::RegisterCityTypes();
    }

    void SetUp() override {
        Game::ObjectTracker::Clear();
        // Three evolutions of 3 stars x 5 levels; radius and value 1 + 0.5 per star.
        evolutionConfig.evolutions.assign(3, Game::Evolution{});
        buildings.evolutionConfig.value = &evolutionConfig;
        Game::Services::Set<Game::IEventBus>(&bus);
        Game::Services::Set<Game::IStorage>(&storage);
        Game::Services::Set<const Game::AllBuildingsConfig>(&buildings);
    }
    void TearDown() override {
        engine.Shutdown();
        Game::Services::Set<const Game::AllBuildingsConfig>(nullptr);
        Game::Services::Set<Game::IStorage>(nullptr);
        Game::Services::Set<Game::IEventBus>(nullptr);
        Game::ObjectTracker::Clear();
    }

    Game::PlayerProgress& progress() { return *storage.progress; }
    Game::SlotProgress& Record(const std::string& slotId) {
        return progress().GetBuildingSlotProgress(slotId);
    }
    // A built slot record at this power level (highest level at least as high).
    void Build(const std::string& slotId, int powerLevel, int powerLevelMax = 0) {
        Game::SlotProgress& record = Record(slotId);
        record.buildingId = "b1";
        record.sequence = 1;
        record.powerLevel = powerLevel;
        record.powerLevelMax = std::max(powerLevel, powerLevelMax);
    }

    // Builds the objects of a scene snippet ({"objects": [...]}) and wakes them up.
    std::vector<engine::GameObject*> Spawn(const std::string& document) {
        auto roots = engine::SceneBuilder::BuildFromText(document, "test", engine->scenes().GetActiveScene(),
                                                         nullptr, engine->resources());
        for (engine::GameObject* root : roots) engine::SceneBuilder::WakeUp(root);
        return roots;
    }
    // One object holding one component with the given fields, at a position.
    template <class T>
    T* SpawnOne(const std::string& type, const std::string& fields, const std::string& position = "[0,0,0]") {
        auto roots = Spawn(R"({"objects":[{"id":1,"name":")" + type + R"(","position":)" + position +
                           R"(,"components":[{"type":")" + type + R"(","fields":)" + fields + "}]}]}");
        return roots.empty() ? nullptr : roots.front()->GetComponent<T>();
    }

    void Post(const std::string& slotId) { bus.Post(Game::OnBuildingSlotLevelChanged{slotId}); }
    void Frames(int n = 1) { engine.Frames(n, 1.0f / 60.0f); }

    testing_support::TempContent content;
    testing_support::TestEngine engine{content.path()};
    Game::DefaultEventBus bus{true};
    MemoryStorage storage;
    Game::BuildingsEvolutionConfig evolutionConfig;
    Game::AllBuildingsConfig buildings;
};

}  // namespace city_test
