#pragma once
// Temporary local copy of the economy types this folder builds on (configuration assets, the
// evolution formula and the player progress record), with the names and defaults the economy
// folder uses. It goes away when game/economy lands; CityEconomy.h is the only file that includes it.
#include <map>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"
#include "game/persistence/IStorageData.h"
#include "game/persistence/JsonFields.h"

namespace Game {

enum class InfluenceType { Houses = 0, Roads = 1, Decorations = 2 };

// Three ints read from data as {"x": 1, "y": 1, "z": 1}.
struct Vector3Int {
    int x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3Int&, const Vector3Int&) = default;
    static void Reflect(engine::TypeBuilder<Vector3Int>& t);
};

struct Progress {
    int current = 0;
    int max = 0;
};

struct Evolution {
    int starsCount = 3;
    int levelsPerStar = 5;
    int carsCount = 1;
    float incomeMultiplier = 1;
    float upgradeCostMultiplierBase = 1;
    float upgradeCostMultiplierPerLevel = 1.25f;
    float influenceRadiusPerStar = 0.5f;
    float influenceValuePerStar = 0.5f;
    static void Reflect(engine::TypeBuilder<Evolution>& t);
};

struct BuildingEvolutionInfo {
    Progress levelsInCurrentStar;
    Progress levelsTotalAccumulated;
    Progress starsInCurrentEvolution;
    Progress starsTotalAccumulated;
    const Evolution* evolution = nullptr;
    int currentEvolutionNumber = 0;
};

class BuildingsEvolutionConfig : public engine::Asset {
public:
    float initialInfluenceRadius = 1;
    float initialInfluenceValue = 1;
    std::vector<Evolution> evolutions;
    // `evolutions`, or one default evolution when the table cannot be used.
    const std::vector<Evolution>& UsableEvolutions() const;
    static void Reflect(engine::TypeBuilder<BuildingsEvolutionConfig>& t);
};

class BuildingsConfigExtensionsEvolution {
public:
    static BuildingEvolutionInfo GetEvolutionInfo(const BuildingsEvolutionConfig& evolutionConfig, int powerLevel);
};

class BuildingConfig : public engine::Asset {
public:
    std::string buildingId;
    std::vector<engine::TemplateRef> visualPrefabs;
    static void Reflect(engine::TypeBuilder<BuildingConfig>& t);
};

class AllBuildingsConfig : public engine::Asset {
public:
    std::vector<engine::AssetRef<BuildingConfig>> buildings;
    engine::AssetRef<BuildingsEvolutionConfig> evolutionConfig;
    const BuildingConfig* GetBuildingById(const std::string& buildingId) const;
    // The evolution table; a default one when the reference is missing.
    const BuildingsEvolutionConfig& GetEvolutionConfig() const;
    // The instance registered in the service registry (under `const AllBuildingsConfig`), or null.
    static const AllBuildingsConfig* Registered();
    static void Reflect(engine::TypeBuilder<AllBuildingsConfig>& t);
};

struct VisualByLevel {
    int level = 0;
    std::vector<engine::TemplateRef> visualPrefabs;
    static void Reflect(engine::TypeBuilder<VisualByLevel>& t);
};

class BurntHouseConfig : public engine::Asset {
public:
    std::vector<engine::TemplateRef> variants;
    static void Reflect(engine::TypeBuilder<BurntHouseConfig>& t);
};

class HouseConfig : public engine::Asset {
public:
    Vector3Int blockSize{1, 1, 1};
    engine::AssetRef<BurntHouseConfig> burntVisuals;
    std::vector<VisualByLevel> visuals;
    int GetMinLevel() const;
    int GetMaxLevel() const;
    // The look for a house power level and dominating evolution number; empty when none applies.
    engine::TemplateRef GetVisualPrefab(int powerLevel, int evolutionNumber) const;
    static void Reflect(engine::TypeBuilder<HouseConfig>& t);
};

struct AllowedConfig {
    engine::AssetRef<HouseConfig> config;
    int limit = 0;
    static void Reflect(engine::TypeBuilder<AllowedConfig>& t);
};

class HouseGridContent : public engine::Asset {
public:
    engine::Vec2 minInfluenceMultiplier{1, 1};
    engine::Vec2 maxInfluenceMultiplier{1, 1};
    engine::Vec2 upgradeCheckTimerRange{6, 12};
    engine::Vec2 upgradeAnimationDelayRange{0.2f, 2.5f};
    std::vector<AllowedConfig> allowedConfigs;
    float upgradeCheckTimerRandom() const;
    float upgradeAnimationDelayRandom() const;
    static void Reflect(engine::TypeBuilder<HouseGridContent>& t);
};

struct Milestone {
    int populationRequired = 0;
    static void Reflect(engine::TypeBuilder<Milestone>& t);
};

class PopulationConfig : public engine::Asset {
public:
    int populationBase = 0;
    std::vector<int> populationPerHouseLevel;
    std::vector<Milestone> milestones;
    static void Reflect(engine::TypeBuilder<PopulationConfig>& t);
};

struct SlotProgress {
    int sequence = 0;
    int powerLevel = 0;
    int powerLevelMax = 0;
    std::string buildingId;
    bool isBuilt() const;
    bool wasBuiltAtSomePoint() const;
    static void Describe(JsonFields<SlotProgress>& f);
};

class PlayerProgress : public IStorageData {
public:
    static constexpr std::string_view FullName = "Game.PlayerProgress";
    std::map<std::string, SlotProgress> slotsProgress;
    int extraPopulation = 0;
    // The live entry; created with defaults when missing.
    SlotProgress& GetBuildingSlotProgress(const std::string& slotId);
    static void Describe(JsonFields<PlayerProgress>& f);
};

// Registers the asset types above by name.
void RegisterEconomyTypes();

}  // namespace Game
