/*
 * Answers questions about the city's configuration and saved slots. Bad or absent evolution data
 * is replaced by defaults before the level arithmetic runs, so a power level can be split into
 * evolutions, stars and levels without further checks. House looks are chosen by the level
 * thresholds in the same kind of data. The Reflect and Describe functions bind member names to
 * data, and RegisterEconomyTypes makes the asset types known to the engine by name.
 */
#include "game/city/EconomyStandIn.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/Rng.h"
#include "game/core/Services.h"

namespace Game {

// The strings given to Field are the keys used in the data, so renaming a member must leave them
// alone.
void Vector3Int::Reflect(engine::TypeBuilder<Vector3Int>& t) {
    t.Field("x", &Vector3Int::x).Field("y", &Vector3Int::y).Field("z", &Vector3Int::z);
}

// One bad entry rejects the whole table, since later levels count on from earlier ones. What comes
// back has at least one entry and levelsPerStar of 1 or more; a starsCount of 0 is accepted and
// spans no levels.
const std::vector<Evolution>& BuildingsEvolutionConfig::UsableEvolutions() const {
    // Built once from the struct's defaults: 3 stars of 5 levels, so 15 levels. Being static, it
    // can be returned by reference.
    static const std::vector<Evolution> fallback{Evolution{}};
    if (evolutions.empty()) return fallback;
    for (const Evolution& e : evolutions)
        if (e.levelsPerStar <= 0 || e.starsCount < 0) return fallback;
    return evolutions;
}

// The fallback's own table is empty, so UsableEvolutions on it yields the single default
// evolution.
const BuildingsEvolutionConfig& AllBuildingsConfig::GetEvolutionConfig() const {
    static const BuildingsEvolutionConfig fallback;
    return evolutionConfig ? *evolutionConfig : fallback;
}

const AllBuildingsConfig* AllBuildingsConfig::Registered() { return Services::Get<const AllBuildingsConfig>(); }

void Evolution::Reflect(engine::TypeBuilder<Evolution>& t) {
    t.Field("starsCount", &Evolution::starsCount)
        .Field("levelsPerStar", &Evolution::levelsPerStar)
        .Field("carsCount", &Evolution::carsCount)
        .Field("incomeMultiplier", &Evolution::incomeMultiplier)
        .Field("upgradeCostMultiplierBase", &Evolution::upgradeCostMultiplierBase)
        .Field("upgradeCostMultiplierPerLevel", &Evolution::upgradeCostMultiplierPerLevel)
        .Field("influenceRadiusPerStar", &Evolution::influenceRadiusPerStar)
        .Field("influenceValuePerStar", &Evolution::influenceValuePerStar);
}

void BuildingsEvolutionConfig::Reflect(engine::TypeBuilder<BuildingsEvolutionConfig>& t) {
    t.Field("initialInfluenceRadius", &BuildingsEvolutionConfig::initialInfluenceRadius)
        .Field("initialInfluenceValue", &BuildingsEvolutionConfig::initialInfluenceValue)
        .Field("evolutions", &BuildingsEvolutionConfig::evolutions);
}

// Walks the evolutions, taking each one's span off the level until the rest fits. With two
// evolutions of 3 stars by 5 levels, level 22 leaves 7 in the second: one full star, 2 of 5 levels
// in the next, 4 of 6 stars in total.
BuildingEvolutionInfo BuildingsConfigExtensionsEvolution::GetEvolutionInfo(const BuildingsEvolutionConfig& config,
                                                                           int powerLevel) {
    BuildingEvolutionInfo info;
    const std::vector<Evolution>& evolutions = config.UsableEvolutions();
    // A negative level would give negative quotients and remainders below, so it counts as 0.
    powerLevel = std::max(powerLevel, 0);
    for (const Evolution& e : evolutions) {
        info.levelsTotalAccumulated.max += e.starsCount * e.levelsPerStar;
        info.starsTotalAccumulated.max += e.starsCount;
    }
    // A level at or above the total skips the walk and gets the full counts at the end.
    if (powerLevel < info.levelsTotalAccumulated.max) {
        int r = powerLevel;
        for (size_t i = 0; i < evolutions.size(); ++i) {
            const Evolution& e = evolutions[i];
            const int span = e.starsCount * e.levelsPerStar;
            const int perStar = std::max(1, e.levelsPerStar);
            // With <=, the last level of an evolution still belongs to it: level 15 of a 15-level
            // first evolution reports that one as complete, and level 16 opens the second.
            if (r <= span) {
                info.starsTotalAccumulated.current += r / perStar;
                info.levelsTotalAccumulated.current += r;
                info.levelsInCurrentStar = {r % perStar, e.levelsPerStar};
                info.starsInCurrentEvolution = {r / perStar, e.starsCount};
                // Points into the config's vector or the static fallback, so the result must not
                // outlive the config or a change to its evolutions.
                info.evolution = &e;
                // Numbers count from 1. Level 0 gives number 0, although the evolution pointer
                // already names an entry.
                info.currentEvolutionNumber = powerLevel >= 1 ? static_cast<int>(i) + 1 : 0;
                // At a full span the remainder is 0 (15 % 5), which would show an empty star, so
                // the star is set to full.
                if (r == span) info.levelsInCurrentStar.current = e.levelsPerStar;
                return info;
            }
            info.starsTotalAccumulated.current += e.starsCount;
            info.levelsTotalAccumulated.current += span;
            r -= span;
        }
    }
    // back() relies on UsableEvolutions returning at least one entry.
    const Evolution& last = evolutions.back();
    info.levelsTotalAccumulated.current = info.levelsTotalAccumulated.max;
    info.starsTotalAccumulated.current = info.starsTotalAccumulated.max;
    info.levelsInCurrentStar = {last.levelsPerStar, last.levelsPerStar};
    info.starsInCurrentEvolution = {last.starsCount, last.starsCount};
    info.evolution = &last;
    info.currentEvolutionNumber = static_cast<int>(evolutions.size());
    return info;
}

void BuildingConfig::Reflect(engine::TypeBuilder<BuildingConfig>& t) {
    t.Field("buildingId", &BuildingConfig::buildingId).Field("visualPrefabs", &BuildingConfig::visualPrefabs);
}

// Empty references in the list are skipped, and the first match wins if an id occurs twice.
const BuildingConfig* AllBuildingsConfig::GetBuildingById(const std::string& buildingId) const {
    for (const auto& b : buildings)
        if (b && b->buildingId == buildingId) return b.get();
    return nullptr;
}

void AllBuildingsConfig::Reflect(engine::TypeBuilder<AllBuildingsConfig>& t) {
    t.Field("buildings", &AllBuildingsConfig::buildings).Field("evolutionConfig", &AllBuildingsConfig::evolutionConfig);
}

void VisualByLevel::Reflect(engine::TypeBuilder<VisualByLevel>& t) {
    t.Field("level", &VisualByLevel::level).Field("visualPrefabs", &VisualByLevel::visualPrefabs);
}

void BurntHouseConfig::Reflect(engine::TypeBuilder<BurntHouseConfig>& t) {
    t.Field("variants", &BurntHouseConfig::variants);
}

// Without visuals the result stays 999999, which keeps such a house from passing HouseGrid's test
// for a default house.
int HouseConfig::GetMinLevel() const {
    int level = 999999;
    for (const auto& v : visuals) level = std::min(level, v.level);
    return level;
}

// Starting from the first entry rather than 0 keeps the result right if the levels are all
// negative.
int HouseConfig::GetMaxLevel() const {
    int level = visuals.empty() ? 0 : visuals.front().level;
    for (const auto& v : visuals) level = std::max(level, v.level);
    return level;
}

// Takes the highest positive level not above powerLevel. With visuals for levels 1, 5 and 10,
// power level 7 uses the one for 5.
engine::TemplateRef HouseConfig::GetVisualPrefab(int powerLevel, int evolutionNumber) const {
    const VisualByLevel* best = nullptr;
    for (const auto& v : visuals)
        if (v.level > 0 && v.level <= powerLevel && (!best || v.level > best->level)) best = &v;
    if (!best || best->visualPrefabs.empty()) return {};
    const int last = static_cast<int>(best->visualPrefabs.size()) - 1;
    // Evolution numbers count from 1, so number 2 picks index 1. Number 0 falls to the first
    // prefab, and a number beyond the list uses the last.
    return best->visualPrefabs[static_cast<size_t>(std::clamp(evolutionNumber - 1, 0, last))];
}

void HouseConfig::Reflect(engine::TypeBuilder<HouseConfig>& t) {
    t.Field("blockSize", &HouseConfig::blockSize)
        .Field("burntVisuals", &HouseConfig::burntVisuals)
        .Field("visuals", &HouseConfig::visuals);
}

void AllowedConfig::Reflect(engine::TypeBuilder<AllowedConfig>& t) {
    t.Field("config", &AllowedConfig::config).Field("limit", &AllowedConfig::limit);
}

// x and y are the two ends of the range. HouseGrid draws again on each upgrade pass, so the passes
// come at uneven intervals.
float HouseGridContent::upgradeCheckTimerRandom() const {
    return engine::Random::Range(upgradeCheckTimerRange.x, upgradeCheckTimerRange.y);
}

float HouseGridContent::upgradeAnimationDelayRandom() const {
    return engine::Random::Range(upgradeAnimationDelayRange.x, upgradeAnimationDelayRange.y);
}

void HouseGridContent::Reflect(engine::TypeBuilder<HouseGridContent>& t) {
    t.Field("minInfluenceMultiplier", &HouseGridContent::minInfluenceMultiplier)
        .Field("maxInfluenceMultiplier", &HouseGridContent::maxInfluenceMultiplier)
        .Field("upgradeCheckTimerRange", &HouseGridContent::upgradeCheckTimerRange)
        .Field("upgradeAnimationDelayRange", &HouseGridContent::upgradeAnimationDelayRange)
        .Field("allowedConfigs", &HouseGridContent::allowedConfigs);
}

void Milestone::Reflect(engine::TypeBuilder<Milestone>& t) {
    t.Field("populationRequired", &Milestone::populationRequired);
}

void PopulationConfig::Reflect(engine::TypeBuilder<PopulationConfig>& t) {
    t.Field("populationBase", &PopulationConfig::populationBase)
        .Field("populationPerHouseLevel", &PopulationConfig::populationPerHouseLevel)
        .Field("milestones", &PopulationConfig::milestones);
}

// An empty id counts as blank too, because all_of is true for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative char values.
bool SlotProgress::isBuilt() const {
    const bool blank = std::all_of(buildingId.begin(), buildingId.end(),
                                   [](unsigned char c) { return std::isspace(c) != 0; });
    return powerLevel > 0 && sequence > 0 && !blank;
}

// powerLevelMax keeps the answer true for a slot whose powerLevel has gone back to 0.
bool SlotProgress::wasBuiltAtSomePoint() const { return isBuilt() || powerLevelMax > 0; }

void SlotProgress::Describe(JsonFields<SlotProgress>& f) {
    f.Field("sequence", &SlotProgress::sequence)
        .Field("powerLevel", &SlotProgress::powerLevel)
        .Field("powerLevelMax", &SlotProgress::powerLevelMax)
        .Field("buildingId", &SlotProgress::buildingId);
}

// Even a plain lookup inserts an unknown slot into the map. The reference stays valid while other
// slots are added, as std::map does not move its entries.
SlotProgress& PlayerProgress::GetBuildingSlotProgress(const std::string& slotId) { return slotsProgress[slotId]; }

void PlayerProgress::Describe(JsonFields<PlayerProgress>& f) {
    f.Field("slotsProgress", &PlayerProgress::slotsProgress).Field("extraPopulation", &PlayerProgress::extraPopulation);
}

// Only the types derived from engine::Asset are registered; the plain structs are reached through
// the Reflect functions of the assets that hold them.
void RegisterEconomyTypes() {
    engine::TypeRegistry::RegisterAsset<BuildingsEvolutionConfig>("BuildingsEvolutionConfig");
    engine::TypeRegistry::RegisterAsset<BuildingConfig>("BuildingConfig");
    engine::TypeRegistry::RegisterAsset<AllBuildingsConfig>("AllBuildingsConfig");
    engine::TypeRegistry::RegisterAsset<BurntHouseConfig>("BurntHouseConfig");
    engine::TypeRegistry::RegisterAsset<HouseConfig>("HouseConfig");
    engine::TypeRegistry::RegisterAsset<HouseGridContent>("HouseGridContent");
    engine::TypeRegistry::RegisterAsset<PopulationConfig>("PopulationConfig");
}

}  // namespace Game
