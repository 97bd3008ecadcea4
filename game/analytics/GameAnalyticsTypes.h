#pragma once
// Registers the analytics and consent modules' types and the game's trackers by name.
namespace Game {

void RegisterGameAnalyticsTypes();

}  // namespace Game
