#pragma once
// Registers the popups' component types by name and declares the offline-income and milestone
// popup scenes. Call once at start-up, before the gameplay scene is loaded.
namespace Game {

void RegisterPopupTypes();

}  // namespace Game
