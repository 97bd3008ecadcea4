#pragma once
// Registers the economy's configuration assets and components with the engine's type registry.
namespace Game {

void RegisterEconomyTypes();

}  // namespace Game
