/*
 * Registers SceneManagerWrapper under its string name with the engine's type registry.
 */
#include "game/scenes/SceneTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/scenes/SceneManagerWrapper.h"

namespace Game {

void RegisterSceneTypes() {
    engine::TypeRegistry::RegisterComponent<SceneManagerWrapper>("SceneManagerWrapper");
}

}  // namespace Game
