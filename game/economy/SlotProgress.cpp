/*
 * Decides whether a slot holds a building, clips its sequence number for the cost and income
 * formulas, and names its saved fields.
 */
#include "game/economy/SlotProgress.h"

#include <algorithm>
#include <cctype>

#include "game/economy/BuildingsEvolutionConfig.h"

namespace Game {

// All three parts must agree, so a half-filled record, such as a level without an id, counts as
// empty.
bool SlotProgress::isBuilt() const {
    // std::isspace is undefined for negative values, which a plain char may hold for non-ASCII
    // bytes; hence the cast.
    const bool hasId = std::any_of(buildingId.begin(), buildingId.end(),
                                   [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    return powerLevel > 0 && sequence > 0 && hasId;
}

// Sequence 12 with a cap of 8 gives 8, and sequence 5 stays 5. Cost, building income and incident
// income each have their own cap, so one can level off before another. The stored sequence is not
// changed.
int SlotProgress::GetSequenceNumberForBuildingCost(const BuildingsEvolutionConfig& evolutionConfig) const {
    return std::min(sequence, evolutionConfig.buildingsCostMaxSequenceNumber);
}

int SlotProgress::GetSequenceNumberForBuildingIncome(const BuildingsEvolutionConfig& evolutionConfig) const {
    return std::min(sequence, evolutionConfig.buildingsIncomeMaxSequenceNumber);
}

int SlotProgress::GetSequenceNumberForIncidentsIncome(const BuildingsEvolutionConfig& evolutionConfig) const {
    return std::min(sequence, evolutionConfig.incidentsIncomeMaxSequenceNumber);
}

void SlotProgress::Describe(JsonFields<SlotProgress>& f) {
    f.Field("sequence", &SlotProgress::sequence)
        .Field("powerLevel", &SlotProgress::powerLevel)
        .Field("powerLevelMax", &SlotProgress::powerLevelMax)
        .Field("buildingId", &SlotProgress::buildingId)
        .Computed("isBuilt", &SlotProgress::isBuilt)
        .Computed("wasBuiltAtSomePoint", &SlotProgress::wasBuiltAtSomePoint);
}

}  // namespace Game
