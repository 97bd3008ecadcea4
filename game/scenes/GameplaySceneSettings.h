#pragma once
// The city scene takes no settings; the record exists so it is opened like every other scene.
#include "game/scenes/SceneSettings.h"

namespace Game {

struct GameplaySceneSettings : SceneSettings {};

}  // namespace Game
