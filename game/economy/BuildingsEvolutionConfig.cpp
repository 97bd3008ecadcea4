/*
 * Checks the evolution table, hands out one that the formulas can walk, and registers the fields
 * under their content keys. OnLoaded triggers the check early, and UsableEvolutions repeats it on
 * each call, so callers need no test of their own. ReportOnce keeps one bit for each kind of
 * problem, which stops the repeated checks from flooding the log.
 */
#include "game/economy/BuildingsEvolutionConfig.h"

#include <climits>
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

bool BuildingsEvolutionConfig::IsUsableTable(const std::vector<Evolution>& table) {
    if (table.empty()) return false;
    int64_t totalLevels = 0;
    for (const Evolution& evolution : table) {
        // levelsPerStar divides the power level; a negative star count makes a stage end before it begins.
        if (evolution.levelsPerStar <= 0 || evolution.starsCount < 0) return false;
        // Widened before multiplying: 50000 stars x 50000 levels is 2,500,000,000, more than an
        // int holds. As the sum is tested after each entry, it is at most INT_MAX when the next
        // product is added and cannot overflow 64 bits.
        totalLevels += static_cast<int64_t>(evolution.starsCount) * evolution.levelsPerStar;
        if (totalLevels > INT_MAX) return false;
    }
    return true;
}

const std::vector<Evolution>& BuildingsEvolutionConfig::UsableEvolutions() const {
    if (IsUsableTable(evolutions)) return evolutions;
    // One bad entry replaces the whole table. The default is static because a reference to it is
    // returned; all configs share it.
    static const std::vector<Evolution> fallback{Evolution{}};
    ReportOnce(Problem::UnusableTable,
               "[Economy] BuildingsEvolutionConfig '" + resourcePath() +
                   "': the evolution table is empty or has an evolution with levelsPerStar <= 0, a negative "
                   "starsCount or too many levels; using one default evolution instead");
    return fallback;
}

bool BuildingsEvolutionConfig::ReportOnce(Problem problem, std::string_view message) const {
    // Each Problem value must be a bit of its own: after UnusableTable (1) the mask is 1, so
    // NonFiniteCoin (8) is still unset, gets logged and makes the mask 9.
    const auto bit = static_cast<uint32_t>(problem);
    if (m_reported & bit) return false;
    m_reported |= bit;
    engine::Log::Error(message);
    return true;
}

void BuildingsEvolutionConfig::OnLoaded() {
    // Reported at load time so a content error shows up before anything is built.
    UsableEvolutions();
}

void BuildingsEvolutionConfig::Reflect(engine::TypeBuilder<BuildingsEvolutionConfig>& t) {
    using C = BuildingsEvolutionConfig;
    // The strings are content keys: when a member is renamed its string must stay, or existing
    // content no longer matches it.
    t.Field("initialMoney", &C::initialMoney)
        .Field("initialInfluenceRadius", &C::initialInfluenceRadius)
        .Field("initialInfluenceValue", &C::initialInfluenceValue)
        .Field("initialBuildCost", &C::initialBuildCost)
        .Field("initialIncome", &C::initialIncome)
        .Field("buildingsCostMaxSequenceNumber", &C::buildingsCostMaxSequenceNumber)
        .Field("buildingsIncomeMaxSequenceNumber", &C::buildingsIncomeMaxSequenceNumber)
        .Field("incidentsIncomeMaxSequenceNumber", &C::incidentsIncomeMaxSequenceNumber)
        .Field("singleLevelIncomeMultiplier", &C::singleLevelIncomeMultiplier)
        .Field("consecutiveIncomeMultiplier", &C::consecutiveIncomeMultiplier)
        .Field("consecutiveCostMultiplier", &C::consecutiveCostMultiplier)
        .Field("manuallyCollectedCoinBaseValue", &C::manuallyCollectedCoinBaseValue)
        .Field("automaticallyDeliveredCoinBaseValue", &C::automaticallyDeliveredCoinBaseValue)
        .Field("incidentsIncomeStageMultiplyer", &C::incidentsIncomeStageMultiplyer)
        .Field("offlineIncomeMultiplier", &C::offlineIncomeMultiplier)
        .Field("offlineIncomeMinValue", &C::offlineIncomeMinValue)
        .Field("offlineIncomeMinTimeSeconds", &C::offlineIncomeMinTimeSeconds)
        .Field("offlineIncomeMaxTimeHours", &C::offlineIncomeMaxTimeHours)
        .Field("evolutions", &C::evolutions);
}

}  // namespace Game
