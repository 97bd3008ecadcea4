/*
 * Works out how large and how strong a building's area is for one influence type and one
 * evolution. The type selects a power level, the level is turned into an evolution and its earned
 * stars, and the size is a base figure plus an amount per star. Radius and value share one path
 * and differ only in the pair of table figures read at its end; GetFullEvolutionInfluence skips
 * the slot and uses the table alone.
 */
#include "game/city/SlotProgressExtensionsInfluence.h"

#include <stdexcept>

#include "game/economy/BuildingsConfigExtensionsEvolution.h"

namespace Game {

namespace {

enum class Quantity { Radius, Value };

float AreaSize(const SlotProgress& slotProgress, InfluenceType influenceType,
               const AllBuildingsConfig& config, int evolutionNumber, Quantity quantity) {
    const BuildingsEvolutionConfig& table = config.GetEvolutionConfig();
    const std::vector<Evolution>& evolutions = table.UsableEvolutions();
    // Evolution numbers start at 1, so number n is entry n - 1; an empty table turns every number
    // away here.
    if (evolutionNumber <= 0 || evolutionNumber > static_cast<int>(evolutions.size())) return 0;
    const BuildingEvolutionInfo info = BuildingsConfigExtensionsEvolution::GetEvolutionInfo(
        table, GetPowerLevelForInfluence(slotProgress, influenceType));
    if (evolutionNumber > info.currentEvolutionNumber) return 0;
    const Evolution& evolution = evolutions[static_cast<size_t>(evolutionNumber - 1)];
    // Earlier evolutions radiate with all their stars, the current one with the stars earned so far.
    const int stars = evolutionNumber == info.currentEvolutionNumber ? info.starsInCurrentEvolution.current
                                                                     : evolution.starsCount;
    // With an initial radius of 2 and 0.5 per star, a current evolution with 3 stars earned gives
    // 2 + 0.5 * 3 = 3.5; a passed one with 5 stars gives 4.5.
    if (quantity == Quantity::Radius)
        return table.initialInfluenceRadius + evolution.influenceRadiusPerStar * static_cast<float>(stars);
    return table.initialInfluenceValue + evolution.influenceValuePerStar * static_cast<float>(stars);
}

}  // namespace

int GetPowerLevelForInfluence(const SlotProgress& slotProgress, InfluenceType influenceType) {
    // Callers here pass types from code, so a bad one is a programming error, not bad data.
    if (influenceType != InfluenceType::Houses && influenceType != InfluenceType::Roads &&
        influenceType != InfluenceType::Decorations)
        throw std::out_of_range("influenceType");
    return BuildingsConfigExtensionsEvolution::GetPowerLevelForInfluence(slotProgress, influenceType);
}

float GetBuildingInfluenceRadius(const SlotProgress& slotProgress, InfluenceType influenceType,
                                 const AllBuildingsConfig& config, int evolutionNumber) {
    return AreaSize(slotProgress, influenceType, config, evolutionNumber, Quantity::Radius);
}

float GetBuildingInfluenceValue(const SlotProgress& slotProgress, InfluenceType influenceType,
                                const AllBuildingsConfig& config, int evolutionNumber) {
    return AreaSize(slotProgress, influenceType, config, evolutionNumber, Quantity::Value);
}

float GetBuildingInfluenceRadiusCurrentEvolution(const SlotProgress& slotProgress,
                                                 InfluenceType influenceType,
                                                 const AllBuildingsConfig& config) {
    // The evolution comes from powerLevel, while the radius uses the level chosen by influence
    // type. Where that second level lies in a later evolution, the one asked for here is already
    // complete and counts all its stars.
    const int evolutionNumber = BuildingsConfigExtensionsEvolution::GetEvolutionInfo(
                                    config.GetEvolutionConfig(), slotProgress.powerLevel)
                                    .currentEvolutionNumber;
    return GetBuildingInfluenceRadius(slotProgress, influenceType, config, evolutionNumber);
}

float GetFullEvolutionInfluence(const AllBuildingsConfig& config, int evolutionNumber) {
    const BuildingsEvolutionConfig& table = config.GetEvolutionConfig();
    const std::vector<Evolution>& evolutions = table.UsableEvolutions();
    // No slot is involved, so unlike AreaSize there is no check on what has been reached.
    if (evolutionNumber <= 0 || evolutionNumber > static_cast<int>(evolutions.size())) return 0;
    const Evolution& evolution = evolutions[static_cast<size_t>(evolutionNumber - 1)];
    return table.initialInfluenceValue +
           evolution.influenceValuePerStar * static_cast<float>(evolution.starsCount);
}

}  // namespace Game
