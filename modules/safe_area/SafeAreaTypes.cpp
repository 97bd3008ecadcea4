#include "modules/safe_area/SafeAreaTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "modules/safe_area/CanvasChangeDetector.h"
#include "modules/safe_area/SafeAreaContainer.h"

namespace Brisk::SafeArea {

void RegisterSafeAreaTypes() {
    // Registering replaces an entry of the same name, so calling twice is harmless.
    engine::TypeRegistry::RegisterComponent<SafeAreaContainer>("SafeAreaContainer");
    engine::TypeRegistry::RegisterComponent<CanvasChangeDetector>("CanvasChangeDetector");
}

}  // namespace Brisk::SafeArea
