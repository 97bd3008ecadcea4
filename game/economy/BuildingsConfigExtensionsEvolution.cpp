/*
 * Turns a power level into a place in the evolution table and answers what depends on that place:
 * the model, the number of cars and the state an influence type counts. The table is a list of
 * evolutions laid end to end, each worth starsCount x levelsPerStar levels. GetEvolutionInfo walks
 * it, and the model and car lookups read its result instead of walking again. The search for a
 * merge partner is separate: it compares slot entries in the player progress and does not use the
 * table.
 */
#include "game/economy/BuildingsConfigExtensionsEvolution.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/BuildingsEvolutionConfig.h"
#include "game/economy/PlayerProgress.h"

namespace Game {
namespace {

// Levels of one evolution; the usable table guarantees every sum fits an int.
int LevelsOf(const Evolution& evolution) {
    return evolution.starsCount * evolution.levelsPerStar;
}

}  // namespace

// Example with two evolutions, 2 stars x 5 levels and 3 stars x 4 levels, 22 levels in all. Level
// 7 gives evolution 1 with 1 star and 2 of 5 levels. Level 11 takes off the first 10 and leaves 1:
// evolution 2 with 0 stars of its own, 1 of 4 levels and 2 stars accumulated. The evolution
// pointer in the result refers to an entry of the table, so it must not be used after the config
// is gone or its table changes.
BuildingEvolutionInfo BuildingsConfigExtensionsEvolution::GetEvolutionInfo(
    const BuildingsEvolutionConfig& evolutionConfig, int powerLevel) {
    const std::vector<Evolution>& evolutions = evolutionConfig.UsableEvolutions();
    BuildingEvolutionInfo info;
    for (const Evolution& evolution : evolutions) {
        info.levelsTotalAccumulated.max += LevelsOf(evolution);
        info.starsTotalAccumulated.max += evolution.starsCount;
    }

    const int level = std::max(powerLevel, 0);
    if (level < info.levelsTotalAccumulated.max) {
        int remaining = level;
        for (size_t i = 0; i < evolutions.size(); ++i) {
            const Evolution& evolution = evolutions[i];
            const int levels = LevelsOf(evolution);
            // With <= the level that completes an evolution still belongs to it: in the example
            // above, level 10 stays in evolution 1 with 2 of 2 stars and level 11 opens evolution
            // 2. With < level 10 would already count as evolution 2.
            if (remaining <= levels) {
                const int stars = remaining / evolution.levelsPerStar;
                info.starsTotalAccumulated.current += stars;
                info.levelsTotalAccumulated.current += remaining;
                info.levelsInCurrentStar = {remaining % evolution.levelsPerStar, evolution.levelsPerStar};
                // The level that completes an evolution shows its last star full, not empty.
                if (remaining == levels) info.levelsInCurrentStar.current = evolution.levelsPerStar;
                info.starsInCurrentEvolution = {stars, evolution.starsCount};
                info.evolution = &evolution;
                // Level 0 reports evolution number 0, although the evolution pointer is already
                // set.
                info.currentEvolutionNumber = level >= 1 ? static_cast<int>(i) + 1 : 0;
                return info;
            }
            info.starsTotalAccumulated.current += evolution.starsCount;
            info.levelsTotalAccumulated.current += levels;
            remaining -= levels;
        }
    }

    // Reached from the highest level upwards; back() relies on UsableEvolutions returning at least
    // one entry.
    const Evolution& last = evolutions.back();
    info.levelsTotalAccumulated.current = info.levelsTotalAccumulated.max;
    info.starsTotalAccumulated.current = info.starsTotalAccumulated.max;
    info.levelsInCurrentStar = {last.levelsPerStar, last.levelsPerStar};
    info.starsInCurrentEvolution = {last.starsCount, last.starsCount};
    info.evolution = &last;
    info.currentEvolutionNumber = static_cast<int>(evolutions.size());
    return info;
}

int BuildingsConfigExtensionsEvolution::GetPowerLevelForInfluence(const SlotProgress& slotProgress,
                                                                  InfluenceType influenceType) {
    switch (influenceType) {
        case InfluenceType::Houses:
            return slotProgress.powerLevel;
        case InfluenceType::Roads:
        case InfluenceType::Decorations:
            return slotProgress.powerLevelMax;
    }
    // The type comes from data as an int; a bad one must not take the game down.
    engine::Log::Error("[Economy] unknown influenceType " + std::to_string(static_cast<int>(influenceType)) +
                       "; the current power level is used");
    return slotProgress.powerLevel;
}

BuildingEvolutionInfo BuildingsConfigExtensionsEvolution::GetEvolutionInfo(
    const SlotProgress& slotProgress, InfluenceType influenceType,
    const BuildingsEvolutionConfig& evolutionConfig) {
    return GetEvolutionInfo(evolutionConfig, GetPowerLevelForInfluence(slotProgress, influenceType));
}

int BuildingsConfigExtensionsEvolution::GetMaxPowerLevel(const BuildingsEvolutionConfig& evolutionConfig) {
    int total = 0;
    for (const Evolution& evolution : evolutionConfig.UsableEvolutions()) total += LevelsOf(evolution);
    return total;
}

engine::TemplateRef BuildingsConfigExtensionsEvolution::GetVisualPrefab(
    const SlotProgress& slotProgress, const AllBuildingsConfig& overallConfig) {
    const BuildingConfig* building = overallConfig.GetBuildingById(slotProgress.buildingId);
    if (!building || building->visualPrefabs.empty()) return {};
    const BuildingEvolutionInfo info =
        GetEvolutionInfo(overallConfig.GetEvolutionConfig(), slotProgress.powerLevel);
    // Models are indexed by the stars accumulated over the whole table. A table with 5 stars can
    // ask for indexes 0 to 5, so it takes 6 models to give each its own; a shorter list repeats
    // its last model.
    int index = info.starsTotalAccumulated.current;
    // The star that completes an evolution shows only once the building evolves.
    if (info.nextLevelUpIsEvolution() && !info.isMaxLevel()) index = std::max(index - 1, 0);
    index = std::min(index, static_cast<int>(building->visualPrefabs.size()) - 1);
    return building->visualPrefabs[static_cast<size_t>(index)];
}

int BuildingsConfigExtensionsEvolution::GetCarsAmount(const SlotProgress& slotProgress,
                                                      const AllBuildingsConfig& overallConfig) {
    // The building is looked up just to see that its type is known; the count comes from the
    // shared table. The evolution pointer needs no null test, as both returns of GetEvolutionInfo
    // set it.
    if (!overallConfig.GetBuildingById(slotProgress.buildingId)) return 0;
    return GetEvolutionInfo(overallConfig.GetEvolutionConfig(), slotProgress.powerLevel).evolution->carsCount;
}

bool BuildingsConfigExtensionsEvolution::TryToFindAnotherBuildingForEvolving(
    const PlayerProgress& progress, const std::string& thisSlotId,
    const std::vector<std::string>& liveSlotIds, std::string& otherSlotId) {
    // Cleared before the lookup, so a false result leaves it empty. The caller must not pass the
    // same string as thisSlotId.
    otherSlotId.clear();
    const auto self = progress.slotsProgress.find(thisSlotId);
    // Two empty slots share level 0 and an empty id; they are no merge.
    if (self == progress.slotsProgress.end() || !self->second.isBuilt()) return false;
    for (const std::string& candidateId : liveSlotIds) {
        if (candidateId == thisSlotId) continue;
        const auto candidate = progress.slotsProgress.find(candidateId);
        if (candidate == progress.slotsProgress.end()) continue;
        if (candidate->second.powerLevel == self->second.powerLevel &&
            candidate->second.buildingId == self->second.buildingId) {
            otherSlotId = candidateId;
            return true;
        }
    }
    return false;
}

}  // namespace Game
