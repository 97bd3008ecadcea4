#pragma once
// The part of every scene controller that does not depend on its settings type.
#include <memory>

#include "engine/core/Component.h"
#include "engine/scene/SceneManager.h"
#include "game/core/TypeKey.h"

namespace Game {

class SceneControllerBase : public engine::Component {
public:
    // True when this controller's scene was added on top of another (it is not the active scene).
    bool isPopup() const;
    // Unloads, asynchronously, the scene that holds this controller.
    std::shared_ptr<engine::AsyncOperation> UnloadScene();
    // A popup unloads itself; a scene that was started on its own switches to the start-up scene.
    void Close();

protected:
    virtual TypeKey controllerType() const = 0;
};

}  // namespace Game
