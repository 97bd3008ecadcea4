/*
 * Ties each input and camera component class to the name that scenes use for it.
 */
#include "game/input/InputTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/input/CameraMover.h"
#include "game/input/FingerMousePointer.h"
#include "game/input/InputButtonMarker.h"
#include "game/input/InputController.h"
#include "game/input/OrthoCameraSize.h"
#include "game/input/OrthoCameraZoomControls.h"

namespace Game {

void RegisterInputTypes() {
    using engine::TypeRegistry;
    // The string is the lookup key, independent of the C++ name: a class can be renamed freely
    // while its string stays, but changing the string breaks scenes that hold the old one.
    TypeRegistry::RegisterComponent<InputController>("InputController");
    TypeRegistry::RegisterComponent<InputButtonMarker>("InputButtonMarker");
    TypeRegistry::RegisterComponent<CameraMover>("CameraMover");
    TypeRegistry::RegisterComponent<OrthoCameraSize>("OrthoCameraSize");
    TypeRegistry::RegisterComponent<OrthoCameraZoomControls>("OrthoCameraZoomControls");
    TypeRegistry::RegisterComponent<FingerMousePointer>("FingerMousePointer");
}

}  // namespace Game
