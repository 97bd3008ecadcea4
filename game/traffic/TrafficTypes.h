#pragma once
// Registers the road and traffic components by name, for scenes and templates.

namespace Game {

void RegisterTrafficTypes();

}  // namespace Game
