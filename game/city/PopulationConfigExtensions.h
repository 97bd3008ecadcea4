#pragma once
// Where a population stands among the milestones; past the last threshold L, milestones repeat
// every L people.
#include "game/city/CityEconomy.h"

namespace Game {

struct PopulationSummary {
    int populationTotal = 0;
    int populationSinceLastMilestone = 0;
    int populationTillNextMilestone = 0;
    // Milestones reached: reaching the first threshold exactly gives 1.
    int currentMilestoneNumber = 0;
    float populationMilestoneProgress() const;
};

// A table without milestones or with a last threshold of 0 or less is logged and gives milestone 0
// with nothing left to the next one.
PopulationSummary GetPopulationSummary(const PopulationConfig& config, int population);

}  // namespace Game
