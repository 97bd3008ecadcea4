/*
 * Passes each component class of the city's feedback layer to the engine's TypeRegistry together
 * with a text name. RegisterFeedbackTypes is one flat run of calls that keeps no state of its own
 * and hands nothing back.
 */
#include "game/feedback/FeedbackTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/feedback/BuildingSlotVisual.h"
#include "game/feedback/BuildingUpgradeIndicator.h"
#include "game/feedback/CurrencyCounter.h"
#include "game/feedback/DecorationLineVisual.h"
#include "game/feedback/GameplayIndicator.h"
#include "game/feedback/HouseSlotVisual.h"
#include "game/feedback/NextIslandTeaser.h"
#include "game/feedback/PopulationCounter.h"
#include "game/feedback/PopulationIncreasedFeedback.h"
#include "game/feedback/WorldSpaceTextMessagePopup.h"

namespace Game {

// The classes of this folder that are not components of the registry stay out of this list:
// HouseModelPool is added from code by its own Find and has no Reflect, and MilestoneLabel has
// only static functions and cannot be constructed.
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
