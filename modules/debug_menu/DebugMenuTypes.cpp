/*
 * Ties the menu's classes to the names the type registry knows them by. It is one flat list with
 * no state of its own; a new widget class needs an entry here as well as its method in
 * DefaultContainer.
 */
#include "modules/debug_menu/DebugMenuTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "modules/debug_menu/DebugMenuController.h"
#include "modules/debug_menu/DefaultContainerRegistry.h"
#include "modules/debug_menu/MenuSection.h"
#include "modules/debug_menu/MenuSectionContentCallbacks.h"
#include "modules/debug_menu/ui/CustomCallbacksComponent.h"
#include "modules/debug_menu/ui/DefaultButton.h"
#include "modules/debug_menu/ui/DefaultCheckBox.h"
#include "modules/debug_menu/ui/DefaultDropdown.h"
#include "modules/debug_menu/ui/DefaultFloatSlider.h"
#include "modules/debug_menu/ui/DefaultIntSlider.h"
#include "modules/debug_menu/ui/DefaultLabel.h"
#include "modules/debug_menu/ui/DefaultLabelWithValue.h"
#include "modules/debug_menu/ui/EmptyContainer.h"
#include "modules/debug_menu/ui/EmptyContainerIf.h"

namespace UDM {

void RegisterDebugMenuTypes() {
    using engine::TypeRegistry;
    // The widget registry is an asset, which the controller holds through an AssetRef; the other
    // entries are components that sit on game objects.
    TypeRegistry::RegisterAsset<DefaultContainerRegistry>("DefaultContainerRegistry");
    TypeRegistry::RegisterComponent<DebugMenuController>("DebugMenuController");
    TypeRegistry::RegisterComponent<MenuSection>("MenuSection");
    TypeRegistry::RegisterComponent<MenuSectionContentCallbacks>("MenuSectionContentCallbacks");
    // The UI namespace is not part of the registered name.
    TypeRegistry::RegisterComponent<UI::DefaultButton>("DefaultButton");
    // One class serves two template kinds, checkBox and toggleButton, so it has a single entry.
    TypeRegistry::RegisterComponent<UI::DefaultCheckBox>("DefaultCheckBox");
    TypeRegistry::RegisterComponent<UI::DefaultFloatSlider>("DefaultFloatSlider");
    TypeRegistry::RegisterComponent<UI::DefaultIntSlider>("DefaultIntSlider");
    TypeRegistry::RegisterComponent<UI::DefaultLabel>("DefaultLabel");
    TypeRegistry::RegisterComponent<UI::DefaultLabelWithValue>("DefaultLabelWithValue");
    TypeRegistry::RegisterComponent<UI::DefaultDropdown>("DefaultDropdown");
    // The vertical, horizontal and background blocks all use this class and differ just in their
    // templates.
    TypeRegistry::RegisterComponent<UI::EmptyContainer>("EmptyContainer");
    TypeRegistry::RegisterComponent<UI::EmptyContainerIf>("EmptyContainerIf");
    TypeRegistry::RegisterComponent<UI::CustomCallbacksComponent>("CustomCallbacksComponent");
}

}  // namespace UDM
