#pragma once
// Registers the safe-area components with the type registry, so scenes can name them.
namespace Brisk::SafeArea {

void RegisterSafeAreaTypes();

}  // namespace Brisk::SafeArea
