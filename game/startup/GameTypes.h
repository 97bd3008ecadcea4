#pragma once
// Registers every game component and asset type by name, so scenes and assets can use them.
namespace Game {

void RegisterGameTypes();

// The gameplay scene's controller and its declaration as the start-up scene.
void RegisterGameplaySceneTypes();

}  // namespace Game
