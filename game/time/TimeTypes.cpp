/*
 * Enters the clock components and the settings asset in the type registry, each under the name its
 * class declares.
 */
#include "game/time/TimeTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/time/NotProtectedTime.h"
#include "game/time/ServerProtectedTime.h"
#include "game/time/ServerTimeSettings.h"
#include "game/time/TimeTravelerTime.h"

namespace Game {

void RegisterTimeTypes() {
    engine::TypeRegistry::RegisterComponent<NotProtectedTime>(NotProtectedTime::kClassName);
    engine::TypeRegistry::RegisterComponent<TimeTravelerTime>(TimeTravelerTime::kClassName);
    engine::TypeRegistry::RegisterComponent<ServerProtectedTime>(ServerProtectedTime::kClassName);
    // The resource path doubles as the type name written in the settings' JSON.
    engine::TypeRegistry::RegisterAsset<ServerTimeSettings>(ServerTimeSettings::kResourcePath);
}

}  // namespace Game
