/*
 * Looks up building types by id, supplies the evolution table, and publishes the loaded asset for
 * the rest of the game. LoadAndRegister() puts the asset in the service registry, where
 * Registered() finds it. OnLoaded() reports content mistakes but removes nothing, so the lookups
 * themselves have to cope with empty references, and GetEvolutionConfig() with a missing table.
 */
#include "game/economy/AllBuildingsConfig.h"

#include <set>

#include "engine/platform/Log.h"
#include "engine/scene/ResourceCache.h"
#include "game/core/Services.h"

namespace Game {

// A linear scan in list order that steps over references naming no asset. The pointer returned is
// borrowed from the list's reference, so the caller must not delete it.
const BuildingConfig* AllBuildingsConfig::GetBuildingById(const std::string& buildingId) const {
    for (const auto& building : buildings)
        if (building && building->buildingId == buildingId) return building.get();
    return nullptr;
}

// On failure config is overwritten with null, so a caller's earlier value does not survive.
bool AllBuildingsConfig::TryGetBuildingById(const std::string& buildingId,
                                            const BuildingConfig*& config) const {
    config = GetBuildingById(buildingId);
    return config != nullptr;
}

const BuildingsEvolutionConfig& AllBuildingsConfig::GetEvolutionConfig() const {
    if (evolutionConfig) return *evolutionConfig;
    // One default table shared by every instance, built on first need; being static, it can be
    // returned by reference.
    static const BuildingsEvolutionConfig fallback;
    if (!m_reportedMissingEvolution) {
        // The flag is mutable because this const getter has to remember that it already logged.
        m_reportedMissingEvolution = true;
        engine::Log::Error("[Economy] AllBuildingsConfig '" + resourcePath() +
                           "' has no evolutionConfig; using the default evolution table");
    }
    return fallback;
}

void AllBuildingsConfig::OnLoaded() {
    // Called only for its side effect: a missing table is logged at load, not at the first price
    // asked for.
    GetEvolutionConfig();
    std::set<std::string> seen;
    for (size_t i = 0; i < buildings.size(); ++i) {
        if (!buildings[i]) {
            engine::Log::Error("[Economy] AllBuildingsConfig: buildings/" + std::to_string(i) +
                               " does not name a BuildingConfig; it is skipped");
            continue;
        }
        const std::string& id = buildings[i]->buildingId;
        // Empty ids stay out of the set, so two of them are reported as empty, not as duplicates.
        if (id.empty()) {
            engine::Log::Error("[Economy] AllBuildingsConfig: buildings/" + std::to_string(i) +
                               " has an empty buildingId");
        } else if (!seen.insert(id).second) {
            // Lookups take the first entry, so a later duplicate can never be found.
            engine::Log::Error("[Economy] AllBuildingsConfig: buildingId '" + id + "' is listed twice");
        }
    }
}

const AllBuildingsConfig* AllBuildingsConfig::Registered() {
    return Services::Get<const AllBuildingsConfig>();
}

const AllBuildingsConfig* AllBuildingsConfig::LoadAndRegister() {
    // The resource cache keeps the asset for the engine's life, so the registry's pointer stays valid.
    std::shared_ptr<const AllBuildingsConfig> config =
        engine::Resources::Load<AllBuildingsConfig>(kResourcePath);
    if (!config) {
        engine::Log::Error(std::string("[Economy] '") + kResourcePath +
                           "' could not be loaded as an AllBuildingsConfig");
        return nullptr;
    }
    // The type argument, const included, is the same as in Registered(). A failed load returns
    // before this and leaves the registry untouched.
    Services::Set<const AllBuildingsConfig>(config.get());
    return config.get();
}

void AllBuildingsConfig::Reflect(engine::TypeBuilder<AllBuildingsConfig>& t) {
    t.Field("buildings", &AllBuildingsConfig::buildings)
        .Field("evolutionConfig", &AllBuildingsConfig::evolutionConfig);
}

}  // namespace Game
