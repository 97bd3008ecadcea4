#pragma once
// The population table: base population, people per house power level by evolution, milestones.
#include <vector>

#include "engine/scene/Asset.h"
#include "game/economy/Milestone.h"

namespace Game {

class PopulationConfig : public engine::Asset {
public:
    // Base values
    int populationBase = 0;
    std::vector<int> populationPerHouseLevel;  // indexed by evolution number - 1
    // Milestones, ascending by populationRequired
    std::vector<Milestone> milestones;

    static void Reflect(engine::TypeBuilder<PopulationConfig>& t);

protected:
    // Reports a table the population code cannot use (no milestones, last one not positive, not ascending).
    void OnLoaded() override;
};

}  // namespace Game
