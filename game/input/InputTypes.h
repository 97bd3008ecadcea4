#pragma once
// Registers the input and camera component types by name, for scenes. Call once at start-up.
namespace Game {

void RegisterInputTypes();

}  // namespace Game
