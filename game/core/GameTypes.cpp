#include "game/core/GameTypes.h"

#include "engine/TypeRegistry.h"
#include "game/core/BackButton.h"

namespace Game {

void RegisterGameTypes() {
    engine::TypeRegistry::RegisterComponent<BackButton>("BackButton");
}

}  // namespace Game
