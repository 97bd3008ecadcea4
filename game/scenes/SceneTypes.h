#pragma once
// Registers the scene manager's component types by name. Call once at start-up, before the first
// scene is loaded.
namespace Game {

void RegisterSceneTypes();

}  // namespace Game
