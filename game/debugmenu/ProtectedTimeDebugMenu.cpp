/*
 * Builds a page that holds one fixed label and no controls.
 */
#include "game/debugmenu/ProtectedTimeDebugMenu.h"

#include "modules/debug_menu/IContainer.h"

namespace Game {

void ProtectedTimeDebugMenu::Construct(UDM::IContainer& c) {
    c.Label("UNCOMMENT ME!");
}

}  // namespace Game
