#pragma once
// Registers every game component and asset type by name, so scenes and assets can use them.
namespace Game {

void RegisterGameTypes();

}  // namespace Game
