/*
 * Ties the fields of an evolution stage to the keys under which data supplies them.
 */
#include "game/economy/Evolution.h"

#include "engine/scene/TypeRegistry.h"

namespace Game {

// The quoted keys are independent of the member names, so a renamed member must keep its old key
// for existing data to reach it.
void Evolution::Reflect(engine::TypeBuilder<Evolution>& t) {
    t.Field("starsCount", &Evolution::starsCount)
        .Field("levelsPerStar", &Evolution::levelsPerStar)
        .Field("carsCount", &Evolution::carsCount)
        .Field("incomeMultiplier", &Evolution::incomeMultiplier)
        .Field("upgradeCostMultiplierBase", &Evolution::upgradeCostMultiplierBase)
        .Field("upgradeCostMultiplierPerLevel", &Evolution::upgradeCostMultiplierPerLevel)
        .Field("influenceRadiusPerStar", &Evolution::influenceRadiusPerStar)
        .Field("influenceValuePerStar", &Evolution::influenceValuePerStar);
}

}  // namespace Game
