#pragma once
// Registers the sound components and settings by name.
namespace Game {

void RegisterSoundTypes();

}  // namespace Game
