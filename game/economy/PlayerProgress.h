#pragma once
// The player's saved city: buildings per slot, money and its clock, offline income, kept
// population and the city's look. One shared instance, owned by the storage.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "game/economy/SlotProgress.h"
#include "game/persistence/IStorageData.h"
#include "game/persistence/JsonFields.h"

namespace Game {

class PlayerProgress : public IStorageData, public IDataOnRestored {
public:
    static constexpr std::string_view FullName = "Game.PlayerProgress";

    std::map<std::string, SlotProgress> slotsProgress;
    bool moneyInitialized = false;
    float moneyValue = 0.0f;
    // Milliseconds since the Unix epoch (UTC) of the last income accrual; 0: not started yet.
    int64_t moneyValueIncomeUtcTimestampMs = 0;
    float offlineIncomeMoney = 0.0f;
    int extraPopulation = 0;
    // -1: never chosen.
    int skinIndex = -1;
    // Not saved: moves on with every change of slotsProgress made through SlotProgressTransitions,
    // before it is announced. What is worked out from the slots each frame (the income) keys on it.
    // Unique in the process, so a new record never looks like an old one.
    uint64_t slotsRevision = NextSlotsRevision();
    void SlotsChanged() { slotsRevision = NextSlotsRevision(); }
    static uint64_t NextSlotsRevision();

    // The live entry of the slot, created with defaults when missing.
    SlotProgress& GetBuildingSlotProgress(const std::string& slotId);
    // Highest sequence among the entries holding the type (empty slots hold no id); 0 when none.
    int GetLastUsedBuildingSequenceNumber(const std::string& buildingId) const;
    int GetNextBuildingSequenceNumber(const std::string& buildingId) const;

    // Puts a non-finite money amount back to 0 with an error line; true when something was repaired.
    bool RepairMoney();

    void OnRestoredFromStorage() override;
    static void Describe(JsonFields<PlayerProgress>& f);
};

}  // namespace Game
