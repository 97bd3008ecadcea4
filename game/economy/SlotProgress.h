#pragma once
// The saved state of one building slot. The field names are the JSON keys.
#include <string>

#include "game/persistence/JsonFields.h"

namespace Game {

class BuildingsEvolutionConfig;

struct SlotProgress {
    // Position among the standing buildings of its type (1 = first); 0 when empty.
    int sequence = 0;
    // 0 when empty.
    int powerLevel = 0;
    // Never lowered: keeps unlocked slots open after a merge or removal.
    int powerLevelMax = 0;
    // Empty when the slot is empty.
    std::string buildingId;

    bool isBuilt() const;
    bool wasBuiltAtSomePoint() const { return isBuilt() || powerLevelMax > 0; }

    // The sequence number clipped to the caps of the evolution table.
    int GetSequenceNumberForBuildingCost(const BuildingsEvolutionConfig& evolutionConfig) const;
    int GetSequenceNumberForBuildingIncome(const BuildingsEvolutionConfig& evolutionConfig) const;
    int GetSequenceNumberForIncidentsIncome(const BuildingsEvolutionConfig& evolutionConfig) const;

    // The derived flags are written when true and ignored on reading.
    static void Describe(JsonFields<SlotProgress>& f);
};

}  // namespace Game
