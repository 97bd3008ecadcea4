#pragma once
// Registers the interface's component types by name and declares the game's scenes. Call once at
// start-up, before the first scene is loaded.
namespace Game {

void RegisterUiTypes();

}  // namespace Game
