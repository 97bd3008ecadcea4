/*
 * Looks up slots and sequence numbers in the player's record, repairs its money and names its
 * saved fields. Sequence numbers are worked out from the slots on demand, so no counter has to be
 * kept in step.
 */
#include "game/economy/PlayerProgress.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/platform/Log.h"

namespace Game {

// Counts up from 1, so 0 is never handed out at the start and cannot match a real revision.
uint64_t PlayerProgress::NextSlotsRevision() {
    static uint64_t last = 0;
    return ++last;
}

SlotProgress& PlayerProgress::GetBuildingSlotProgress(const std::string& slotId) {
    // References into a std::map stay valid when other entries are added, so a caller may hold two
    // slots at once.
    return slotsProgress[slotId];
}

int PlayerProgress::GetLastUsedBuildingSequenceNumber(const std::string& buildingId) const {
    int last = 0;
    // The highest number can fall again: with 1, 2 and 3 in use, taking away 3 makes 3 the next
    // number once more.
    for (const auto& [slotId, slot] : slotsProgress)
        if (slot.buildingId == buildingId) last = std::max(last, slot.sequence);
    return last;
}

int PlayerProgress::GetNextBuildingSequenceNumber(const std::string& buildingId) const {
    // A saved sequence of INT_MAX must not wrap to a negative number.
    const int last = GetLastUsedBuildingSequenceNumber(buildingId);
    return last == INT_MAX ? INT_MAX : last + 1;
}

bool PlayerProgress::RepairMoney() {
    bool repaired = false;
    // Catches NaN and both infinities; a finite negative amount stays. Each amount is tested
    // alone, so one bad value does not cost the player the other.
    if (!std::isfinite(moneyValue)) {
        engine::Log::Error("[PlayerProgress] moneyValue is not a finite number; it is reset to 0");
        moneyValue = 0.0f;
        repaired = true;
    }
    if (!std::isfinite(offlineIncomeMoney)) {
        engine::Log::Error("[PlayerProgress] offlineIncomeMoney is not a finite number; it is reset to 0");
        offlineIncomeMoney = 0.0f;
        repaired = true;
    }
    return repaired;
}

void PlayerProgress::OnRestoredFromStorage() {
    RepairMoney();
}

// slotsRevision is left out because its numbers mean something only within one run.
void PlayerProgress::Describe(JsonFields<PlayerProgress>& f) {
    f.Field("slotsProgress", &PlayerProgress::slotsProgress)
        .Field("moneyInitialized", &PlayerProgress::moneyInitialized)
        .Field("moneyValue", &PlayerProgress::moneyValue)
        .Field("moneyValueIncomeUtcTimestampMs", &PlayerProgress::moneyValueIncomeUtcTimestampMs)
        .Field("offlineIncomeMoney", &PlayerProgress::offlineIncomeMoney)
        .Field("extraPopulation", &PlayerProgress::extraPopulation)
        .Field("skinIndex", &PlayerProgress::skinIndex);
}

}  // namespace Game
