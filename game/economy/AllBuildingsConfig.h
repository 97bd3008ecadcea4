#pragma once
// Every building type and the shared evolution table; one instance, loaded as "AllBuildingsConfig".
// Each building type is its own asset, referenced by path, so every content file stays small.
#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"
#include "game/economy/BuildingConfig.h"
#include "game/economy/BuildingsEvolutionConfig.h"

namespace Game {

class AllBuildingsConfig : public engine::Asset {
public:
    static constexpr const char* kResourcePath = "AllBuildingsConfig";

    std::vector<engine::AssetRef<BuildingConfig>> buildings;
    engine::AssetRef<BuildingsEvolutionConfig> evolutionConfig;

    // The first building type with this id, or null.
    const BuildingConfig* GetBuildingById(const std::string& buildingId) const;
    bool TryGetBuildingById(const std::string& buildingId, const BuildingConfig*& config) const;

    // The evolution table; a default one (logged once) when the reference is missing.
    const BuildingsEvolutionConfig& GetEvolutionConfig() const;

    // The instance registered in the service registry (under `const AllBuildingsConfig`), or null.
    static const AllBuildingsConfig* Registered();
    // Loads kResourcePath and registers it; null (logged) when it cannot be loaded.
    static const AllBuildingsConfig* LoadAndRegister();

    static void Reflect(engine::TypeBuilder<AllBuildingsConfig>& t);

protected:
    void OnLoaded() override;

private:
    mutable bool m_reportedMissingEvolution = false;
};

}  // namespace Game
