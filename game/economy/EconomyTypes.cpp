/*
 * Gives the type registry a name for each economy type it lists, so that data can ask for them by
 * string. The configuration tables go in as assets, while Currency goes in as a component.
 */
#include "game/economy/EconomyTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/BuildingConfig.h"
#include "game/economy/BuildingsEvolutionConfig.h"
#include "game/economy/BurntHouseConfig.h"
#include "game/economy/Currency.h"
#include "game/economy/HouseConfig.h"
#include "game/economy/HouseGridContent.h"
#include "game/economy/PopulationConfig.h"

namespace Game {

// The strings are separate from the C++ class names: renaming a class does not change them, and
// changing a string changes the name the registry knows.
void RegisterEconomyTypes() {
    engine::TypeRegistry::RegisterAsset<AllBuildingsConfig>("AllBuildingsConfig");
    engine::TypeRegistry::RegisterAsset<BuildingConfig>("BuildingConfig");
    engine::TypeRegistry::RegisterAsset<BuildingsEvolutionConfig>("BuildingsEvolutionConfig");
    engine::TypeRegistry::RegisterAsset<HouseConfig>("HouseConfig");
    engine::TypeRegistry::RegisterAsset<BurntHouseConfig>("BurntHouseConfig");
    engine::TypeRegistry::RegisterAsset<HouseGridContent>("HouseGridContent");
    engine::TypeRegistry::RegisterAsset<PopulationConfig>("PopulationConfig");
    engine::TypeRegistry::RegisterComponent<Currency>("Currency");
}

}  // namespace Game
