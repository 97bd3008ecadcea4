/*
 * Looks each service up again on every call and caches nothing, so one registered late is found by
 * the next call. Callers have to check for null.
 */
#include "game/city/CityServices.h"

#include "engine/platform/Log.h"
#include "game/core/IEventBus.h"
#include "game/core/Services.h"
#include "game/persistence/IStorage.h"

namespace Game {

namespace {

template <class T>
T* GetOrWarn(const char* what) {
    T* value = Services::Get<T>();
    // Each T has its own flag, so a missing service is logged once without silencing the others.
    static bool warned = false;
    if (!value && !warned) {
        warned = true;
        engine::Log::Warning(std::string("City: no ") + what + " is registered; the city works without it");
    }
    return value;
}

}  // namespace

PlayerProgress* CityServices::Progress() {
    IStorage* storage = GetOrWarn<IStorage>("storage");
    return storage ? &storage->GetRef<PlayerProgress>() : nullptr;
}

const AllBuildingsConfig* CityServices::BuildingsConfig() {
    return GetOrWarn<const AllBuildingsConfig>("AllBuildingsConfig");
}

IEventBus* CityServices::Bus() {
    return GetOrWarn<IEventBus>("event bus");
}

}  // namespace Game
