/*
 * Ties the counters, slot visuals, indicators and other feedback components to their names in the
 * type registry, in one call without state.
 */
#include "game/ui/FeedbackTypes.h"

#include "engine/TypeRegistry.h"
#include "game/ui/BuildingSlotVisual.h"
#include "game/ui/BuildingUpgradeIndicator.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/DecorationLineVisual.h"
#include "game/ui/GameplayIndicator.h"
#include "game/ui/HouseSlotVisual.h"
#include "game/ui/NextIslandTeaser.h"
#include "game/ui/PopulationCounter.h"
#include "game/ui/PopulationIncreasedFeedback.h"
#include "game/ui/WorldSpaceTextMessagePopup.h"

namespace Game {

// Has to be called before content naming these components is loaded. Each string equals its class
// name, but the two are not bound together: renaming a class leaves the string as it was, and
// content relies on the string. A new entry also needs its header included above, since the
// template takes the class itself.
void RegisterFeedbackTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<CurrencyCounter>("CurrencyCounter");
    TypeRegistry::RegisterComponent<PopulationCounter>("PopulationCounter");
    TypeRegistry::RegisterComponent<PopulationIncreasedFeedback>("PopulationIncreasedFeedback");
    TypeRegistry::RegisterComponent<BuildingSlotVisual>("BuildingSlotVisual");
    TypeRegistry::RegisterComponent<BuildingUpgradeIndicator>("BuildingUpgradeIndicator");
    TypeRegistry::RegisterComponent<HouseSlotVisual>("HouseSlotVisual");
    TypeRegistry::RegisterComponent<DecorationLineVisual>("DecorationLineVisual");
    TypeRegistry::RegisterComponent<NextIslandTeaser>("NextIslandTeaser");
    TypeRegistry::RegisterComponent<WorldSpaceTextMessagePopup>("WorldSpaceTextMessagePopup");
    TypeRegistry::RegisterComponent<GameplayIndicator>("GameplayIndicator");
}

}  // namespace Game
