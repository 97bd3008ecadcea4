#include "game/core/GameTypes.h"

#include "engine/TypeRegistry.h"
#include "game/city/CityTypes.h"
#include "game/core/BackButton.h"
#include "game/economy/EconomyTypes.h"
#include "game/time/TimeTypes.h"
#include "game/ui/FeedbackTypes.h"
#include "game/ui/UiTypes.h"

namespace Game {

void RegisterGameTypes() {
    engine::TypeRegistry::RegisterComponent<BackButton>("BackButton");
    RegisterEconomyTypes();
    RegisterCityTypes();
    RegisterTimeTypes();
    RegisterUiTypes();
    RegisterFeedbackTypes();
}

}  // namespace Game
