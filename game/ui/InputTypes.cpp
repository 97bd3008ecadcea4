/*
 * Ties the input, pointer and orthographic camera components to their registry names.
 */
#include "game/ui/InputTypes.h"

#include "engine/TypeRegistry.h"
#include "game/ui/CameraMover.h"
#include "game/ui/FingerMousePointer.h"
#include "game/ui/InputButtonMarker.h"
#include "game/ui/InputController.h"
#include "game/ui/OrthoCameraSize.h"
#include "game/ui/OrthoCameraZoomControls.h"

namespace Game {

// Call it before loading content that uses these names. The strings are what content refers to, so
// they should stay the same when a class is renamed.
void RegisterInputTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<InputController>("InputController");
    TypeRegistry::RegisterComponent<InputButtonMarker>("InputButtonMarker");
    TypeRegistry::RegisterComponent<CameraMover>("CameraMover");
    TypeRegistry::RegisterComponent<OrthoCameraSize>("OrthoCameraSize");
    TypeRegistry::RegisterComponent<OrthoCameraZoomControls>("OrthoCameraZoomControls");
    TypeRegistry::RegisterComponent<FingerMousePointer>("FingerMousePointer");
}

}  // namespace Game
