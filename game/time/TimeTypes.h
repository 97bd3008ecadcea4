#pragma once
// Registers the clock components and the server time settings by name. Safe to call again.
namespace Game {

void RegisterTimeTypes();

}  // namespace Game
