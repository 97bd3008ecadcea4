/*
 * Computes building prices, upgrade prices and income from the evolution table. Levels and
 * sequence numbers are clamped first, so out-of-range input gives the price or income of the
 * nearest valid one. Factors are then multiplied up in float, and a result that overflows is
 * reported through the table's ReportOnce() and replaced: costs become the largest float, income
 * becomes 0.
 */
#include "game/economy/BuildingsConfigExtensionsCurrency.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game/economy/BuildingsConfigExtensionsEvolution.h"
#include "game/economy/BuildingsEvolutionConfig.h"
#include "game/economy/SlotProgress.h"

namespace Game {
namespace {

// Finite on purpose, so it still compares and prints as an ordinary number.
constexpr float kUnaffordable = std::numeric_limits<float>::max();

// Levels beyond the table count as its highest level, so no exponent grows without bound.
int ClampLevel(const BuildingsEvolutionConfig& config, int powerLevel) {
    return std::clamp(powerLevel, 0, BuildingsConfigExtensionsEvolution::GetMaxPowerLevel(config));
}

// A building's sequence number is at least 1; below that the exponent would go negative.
int ClampSequence(int sequence) {
    return std::max(sequence, 1);
}

// Both infinity and NaN count as not finite. The sequence and level are used only in the message.
float GuardCost(const BuildingsEvolutionConfig& config, float cost, const char* what, int sequence,
                int level) {
    if (std::isfinite(cost)) return cost;
    config.ReportOnce(BuildingsEvolutionConfig::Problem::NonFiniteCost,
                      std::string("[Economy] ") + what + " is not finite (sequence " +
                          std::to_string(sequence) + ", power level " + std::to_string(level) +
                          "); the evolution table is out of range, the price is made unaffordable");
    return kUnaffordable;
}

}  // namespace

// The power is worked out in double and rounded to float once at the end, which loses less than
// repeated float multiplication.
float BuildingsConfigExtensionsCurrency::Pow(float base, int exponent) {
    return static_cast<float>(
        std::pow(static_cast<double>(base), static_cast<double>(static_cast<float>(exponent))));
}

float BuildingsConfigExtensionsCurrency::GetInitialBuildingCost(
    const BuildingsEvolutionConfig& evolutionConfig, int sequenceId) {
    // The price stops rising at buildingsCostMaxSequenceNumber: with a maximum of 10, the 15th
    // building costs as much as the 10th. The lower clamp is applied last, so the exponent below
    // is never negative, even if that maximum is 0.
    const int sequence = ClampSequence(std::min(sequenceId, evolutionConfig.buildingsCostMaxSequenceNumber));
    const float cost =
        evolutionConfig.initialBuildCost * Pow(evolutionConfig.consecutiveCostMultiplier, sequence - 1);
    return GuardCost(evolutionConfig, cost, "the building cost", sequence, 1);
}

float BuildingsConfigExtensionsCurrency::GetMoneyIncome(const BuildingsEvolutionConfig& evolutionConfig,
                                                        int sequenceId, int powerLevel) {
    // Level 0 earns the same as level 1, which keeps the exponent level - 1 from going negative.
    // Unlike the building cost, the sequence has no upper cap here.
    const int level = std::max(ClampLevel(evolutionConfig, powerLevel), 1);
    const int sequence = ClampSequence(sequenceId);
    const Evolution& evolution =
        *BuildingsConfigExtensionsEvolution::GetEvolutionInfo(evolutionConfig, level).evolution;
    float income = evolutionConfig.initialIncome;
    income *= Pow(evolutionConfig.singleLevelIncomeMultiplier, level - 1);
    income *= evolution.incomeMultiplier;
    income *= Pow(evolutionConfig.consecutiveIncomeMultiplier, sequence - 1);
    if (std::isfinite(income)) return income;
    evolutionConfig.ReportOnce(BuildingsEvolutionConfig::Problem::NonFiniteIncome,
                               "[Economy] the income is not finite (sequence " + std::to_string(sequence) +
                                   ", power level " + std::to_string(level) +
                                   "); the evolution table is out of range, the building earns 0");
    return 0.0f;
}

// Walks the evolutions in order, multiplying in each completed one in full and the current one up
// to the level reached. Say the first has 4 levels, base 1 and factor 2, and the second base 3 and
// factor 2. Level 6 then gives 2^4 = 16 for the first, and 3 / 2 * 2^2 = 6 for the second, 96 in
// all.
float BuildingsConfigExtensionsCurrency::LevelCostMultiplier(const BuildingsEvolutionConfig& evolutionConfig,
                                                             int currentPowerLevel) {
    const std::vector<Evolution>& evolutions = evolutionConfig.UsableEvolutions();
    int level = ClampLevel(evolutionConfig, currentPowerLevel);
    float multiplier = 1.0f;
    for (size_t i = 0; i < evolutions.size(); ++i) {
        const Evolution& evolution = evolutions[i];
        multiplier *= evolution.upgradeCostMultiplierBase;
        // A later evolution grows from pow(its factor, 0) at its first level.
        if (i > 0) multiplier /= evolution.upgradeCostMultiplierPerLevel;
        const int levels = evolution.starsCount * evolution.levelsPerStar;
        // Strictly greater, so the last level of an evolution is still priced by that evolution:
        // level 4 in the example gives 16 and level 5 gives 48. The last evolution takes whatever
        // levels remain.
        if (level > levels && i + 1 < evolutions.size()) {
            multiplier *= Pow(evolution.upgradeCostMultiplierPerLevel, levels);
            level -= levels;
            continue;
        }
        multiplier *= Pow(evolution.upgradeCostMultiplierPerLevel, level);
        break;
    }
    // The sequence plays no part in this multiplier, so the report gets a plain 1.
    return GuardCost(evolutionConfig, multiplier, "the level cost multiplier", 1, currentPowerLevel);
}

float BuildingsConfigExtensionsCurrency::GetNextLevelUpgradeCost(
    const BuildingsEvolutionConfig& evolutionConfig, int sequenceNumber, int currentPowerLevel) {
    const int sequence = ClampSequence(sequenceNumber);
    float cost = evolutionConfig.initialBuildCost;
    // Level 0 is priced as level 1. The multiplier is taken at the current level, not the one
    // being bought.
    cost *= LevelCostMultiplier(evolutionConfig, std::max(currentPowerLevel, 1));
    cost *= Pow(evolutionConfig.consecutiveCostMultiplier, sequence - 1);
    return GuardCost(evolutionConfig, cost, "the upgrade cost", sequence, currentPowerLevel);
}

// The slot supplies its own sequence number for costs, which the other overload raises to 1 if it
// is lower.
float BuildingsConfigExtensionsCurrency::GetNextLevelUpgradeCost(
    const BuildingsEvolutionConfig& evolutionConfig, const SlotProgress& slotProgress) {
    return GetNextLevelUpgradeCost(evolutionConfig,
                                   slotProgress.GetSequenceNumberForBuildingCost(evolutionConfig),
                                   slotProgress.powerLevel);
}

}  // namespace Game
