#include "game/core/GameTypes.h"

#include "engine/TypeRegistry.h"
#include "game/core/BackButton.h"
#include "game/economy/EconomyTypes.h"
#include "game/time/TimeTypes.h"

namespace Game {

void RegisterGameTypes() {
    engine::TypeRegistry::RegisterComponent<BackButton>("BackButton");
    RegisterEconomyTypes();
    RegisterTimeTypes();
}

}  // namespace Game
