#pragma once
// Registers the skin appliers by name, so scenes can author them.
namespace Game {

void RegisterSkinTypes();

}  // namespace Game
