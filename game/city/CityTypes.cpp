/*
 * Ties the city's component classes to the names under which the engine's type registry knows
 * them.
 */
#include "game/city/CityTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/city/BuildingSlot.h"
#include "game/city/BuildingSlotInfluenceZoneLogic.h"
#include "game/city/BuildingSlotInfluenceZoneVisual.h"
#include "game/city/DecorationLine.h"
#include "game/city/DecorationLineActivator.h"
#include "game/city/HappinessCalculator.h"
#include "game/city/HappinessIndicator.h"
#include "game/city/HouseGrid.h"
#include "game/city/HouseSlot.h"
#include "game/city/HousesStateUpdater.h"
#include "game/city/Population.h"

namespace Game {

// The names are string literals, independent of the class names, so renaming a class in code
// leaves its registered name as it was. A new city component needs its own line here and its
// header included above, so that the template sees the complete class.
void RegisterCityTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<BuildingSlot>("BuildingSlot");
    TypeRegistry::RegisterComponent<BuildingSlotInfluenceZoneLogic>("BuildingSlotInfluenceZoneLogic");
    TypeRegistry::RegisterComponent<BuildingSlotInfluenceZoneVisual>("BuildingSlotInfluenceZoneVisual");
    TypeRegistry::RegisterComponent<DecorationLine>("DecorationLine");
    TypeRegistry::RegisterComponent<DecorationLineActivator>("DecorationLineActivator");
    TypeRegistry::RegisterComponent<HouseGrid>("HouseGrid");
    TypeRegistry::RegisterComponent<HouseSlot>("HouseSlot");
    TypeRegistry::RegisterComponent<HousesStateUpdater>("HousesStateUpdater");
    TypeRegistry::RegisterComponent<Population>("Population");
    TypeRegistry::RegisterComponent<HappinessCalculator>("HappinessCalculator");
    TypeRegistry::RegisterComponent<HappinessIndicator>("HappinessIndicator");
}

}  // namespace Game
