#pragma once
// Evolution state, looks, cars and merge partners of buildings, from the evolution table.
#include <string>
#include <vector>

#include "engine/scene/TypeRegistry.h"
#include "game/economy/BuildingEvolutionInfo.h"
#include "game/economy/InfluenceType.h"

namespace Game {

class AllBuildingsConfig;
class BuildingsEvolutionConfig;
class PlayerProgress;
struct SlotProgress;

class BuildingsConfigExtensionsEvolution {
public:
    BuildingsConfigExtensionsEvolution() = delete;

    // Levels at and above the highest one report the highest state; negative levels count as 0.
    static BuildingEvolutionInfo GetEvolutionInfo(const BuildingsEvolutionConfig& evolutionConfig,
                                                  int powerLevel);
    // For the power level the influence type counts: Houses the current one, Roads and
    // Decorations the highest ever reached.
    static BuildingEvolutionInfo GetEvolutionInfo(const SlotProgress& slotProgress,
                                                  InfluenceType influenceType,
                                                  const BuildingsEvolutionConfig& evolutionConfig);
    static int GetPowerLevelForInfluence(const SlotProgress& slotProgress, InfluenceType influenceType);

    // The highest power level of the table (the sum of starsCount x levelsPerStar).
    static int GetMaxPowerLevel(const BuildingsEvolutionConfig& evolutionConfig);

    // The model for the slot's building; empty when its type is unknown or has no models.
    static engine::TemplateRef GetVisualPrefab(const SlotProgress& slotProgress,
                                               const AllBuildingsConfig& overallConfig);
    // carsCount of the evolution the slot's power level lies in; 0 for an unknown type.
    static int GetCarsAmount(const SlotProgress& slotProgress, const AllBuildingsConfig& overallConfig);

    // The first of `liveSlotIds` (the tracker's order of live slots) whose entry has this slot's
    // power level and building type. False when this slot has no standing building.
    static bool TryToFindAnotherBuildingForEvolving(const PlayerProgress& progress,
                                                    const std::string& thisSlotId,
                                                    const std::vector<std::string>& liveSlotIds,
                                                    std::string& otherSlotId);
};

}  // namespace Game
