/*
 * Checks the population table once it is loaded and ties its fields to data keys. Problems are
 * logged and the table is left as it is.
 */
#include "game/economy/PopulationConfig.h"

#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

void PopulationConfig::OnLoaded() {
    const std::string where = "[Economy] PopulationConfig '" + resourcePath() + "': ";
    if (milestones.empty()) {
        engine::Log::Error(where + "milestones is empty; it needs at least one entry");
        // back() below must not be called on an empty vector.
        return;
    }
    if (milestones.back().populationRequired <= 0)
        engine::Log::Error(where + "the last milestone needs a positive populationRequired");
    // Equal neighbours pass; only a drop is reported, with its zero-based index. For 10, 50, 40
    // the message names milestones/2.
    for (size_t i = 1; i < milestones.size(); ++i)
        if (milestones[i].populationRequired < milestones[i - 1].populationRequired)
            engine::Log::Error(where + "milestones/" + std::to_string(i) + " is below the one before it");
}

void PopulationConfig::Reflect(engine::TypeBuilder<PopulationConfig>& t) {
    t.Field("populationBase", &PopulationConfig::populationBase)
        .Field("populationPerHouseLevel", &PopulationConfig::populationPerHouseLevel)
        .Field("milestones", &PopulationConfig::milestones);
}

}  // namespace Game
