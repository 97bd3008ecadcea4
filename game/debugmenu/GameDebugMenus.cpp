/*
 * Fills the shared default page list with the game's four debug pages, after the menu module has
 * registered its own types. InvisibleUI is not a page: it is registered as a component under its
 * name, apart from the list.
 */
#include "game/debugmenu/GameDebugMenus.h"

#include "engine/scene/TypeRegistry.h"
#include "game/debugmenu/InvisibleUI.h"
#include "game/debugmenu/MoneyDebugMenu.h"
#include "game/debugmenu/PlayerProgressDebugMenu.h"
#include "game/debugmenu/ProtectedTimeDebugMenu.h"
#include "game/debugmenu/PrototypeDebugMenu.h"
#include "modules/debug_menu/DebugMenuPages.h"
#include "modules/debug_menu/DebugMenuTypes.h"

namespace Game {

void RegisterGameDebugMenus() {
    UDM::RegisterDebugMenuTypes();
    engine::TypeRegistry::RegisterComponent<InvisibleUI>("InvisibleUI");
    UDM::DebugMenuPages& pages = UDM::DebugMenuPages::Default();
    pages.Register<PlayerProgressDebugMenu>();
    pages.Register<MoneyDebugMenu>();
    pages.Register<ProtectedTimeDebugMenu>();
    pages.Register<PrototypeDebugMenu>();
}

}  // namespace Game
