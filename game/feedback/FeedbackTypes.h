#pragma once
// Registers the city's feedback and indicator components by name.
namespace Game {

void RegisterFeedbackTypes();

}  // namespace Game
