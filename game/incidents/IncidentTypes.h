#pragma once
// Registers the incidents' components by name, for scenes and templates: coins, the service cars'
// kinds and their states, fires, damaged roads and crimes.

namespace Game {

void RegisterIncidentTypes();

}  // namespace Game
