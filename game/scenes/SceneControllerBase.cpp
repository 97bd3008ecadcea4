#include "game/scenes/SceneControllerBase.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "game/scenes/SceneDeclarations.h"
#include "game/scenes/Scenes.h"

namespace Game {

bool SceneControllerBase::isPopup() const {
    return engine::Engine::Get().scenes().GetActiveScene() != gameObject().scene();
}

std::shared_ptr<engine::AsyncOperation> SceneControllerBase::UnloadScene() {
    // The controller's own scene rather than a lookup by declared name: a scene opened under a
    // custom name, or a second scene of the same name, must not take another one down.
    engine::Scene* scene = gameObject().scene();
    auto operation = engine::Engine::Get().scenes().UnloadSceneAsync(scene);
    if (operation->failed())
        engine::Log::Warning(fmt::format("[Scenes] '{}' could not unload its scene '{}'.", name(),
                                         scene != nullptr ? scene->name() : std::string("none")));
    return operation;
}

void SceneControllerBase::Close() {
    if (isPopup()) {
        UnloadScene();
        return;
    }
    if (controllerType() == SceneDeclarations::StartUpScene()) {
        engine::Log::Warning(
            fmt::format("[Scenes] '{}' is the start-up scene; there is nothing to close it to.",
                        SceneDeclarations::Find(controllerType())->typeName));
        return;
    }
    Scenes::SwitchToStartUpScene();
}

}  // namespace Game
