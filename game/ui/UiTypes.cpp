#include "game/ui/UiTypes.h"

#include "engine/TypeRegistry.h"
#include "game/ui/SceneManagerWrapper.h"

namespace Game {

void RegisterUiTypes() {
    engine::TypeRegistry::RegisterComponent<SceneManagerWrapper>("SceneManagerWrapper");
}

}  // namespace Game
