#pragma once
// An engine with a JSON storage on its preference store and an event bus, both registered as
// services for the length of a test, plus a recorder of the money events.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"
#include "game/core/Services.h"
#include "game/economy/Evolution.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "tests/support/TestEngine.h"

namespace Game::Tests {

// Two evolutions of 3 stars x 5 levels: power levels 1..30.
inline std::vector<Evolution> TwoDefaultEvolutions() {
    return {Evolution{}, Evolution{}};
}

class EconomyWorld {
public:
    explicit EconomyWorld(std::string contentPath = {}) : engine(std::move(contentPath)) {
        engine::Log::SetEchoToStderr(false);
        bus = std::make_unique<DefaultEventBus>(true);
        Services::Set<IEventBus>(bus.get());
        RestartStorage();
        subscriptions.push_back(bus->Subscribe<OnBuildingSlotLevelChanged>(
            [this](const OnBuildingSlotLevelChanged& e) { changedSlots.push_back(e.slotId); }));
        subscriptions.push_back(
            bus->Subscribe<OnMoneySpent>([this](const OnMoneySpent& e) { spent.push_back(e.moneySpent); }));
        subscriptions.push_back(bus->Subscribe<OnMoneyReceived>(
            [this](const OnMoneyReceived& e) { received.push_back(e.moneyReceived); }));
        subscriptions.push_back(bus->Subscribe<OnOfflineIncomeReceived>(
            [this](const OnOfflineIncomeReceived& e) { offline.push_back(e.moneyReceived); }));
    }
    ~EconomyWorld() {
        Services::Set<IStorage>(nullptr);
        Services::Set<IEventBus>(nullptr);
    }

    // A new storage on the same preference store: what a restart of the game reads back.
    void RestartStorage() {
        Services::Set<IStorage>(nullptr);
        storage = std::make_unique<DefaultJsonStorage>(JsonConverters{}, engine->preferences());
        Services::Set<IStorage>(storage.get());
    }
    PlayerProgress& progress() { return storage->GetRef<PlayerProgress>(); }
    std::string SavedText() {
        return engine->preferences().GetString(DefaultJsonStorage::DataKey(PlayerProgress::FullName));
    }

    testing_support::TestEngine engine;
    std::unique_ptr<DefaultEventBus> bus;
    std::unique_ptr<DefaultJsonStorage> storage;
    std::vector<std::shared_ptr<ISubscription>> subscriptions;
    std::vector<std::string> changedSlots;
    std::vector<float> spent, received, offline;
};

}  // namespace Game::Tests
