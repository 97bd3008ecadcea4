#pragma once
// Registers the menu's components and its widget registry by name, so templates can hold them.
namespace UDM {

void RegisterDebugMenuTypes();

}  // namespace UDM
