#pragma once
// The game's debug pages and tools: registers their types by name and the pages with the menu.
namespace Game {

void RegisterGameDebugMenus();

}  // namespace Game
