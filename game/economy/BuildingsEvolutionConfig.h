#pragma once
// The economy and evolution table shared by every building type. Read-only once loaded.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/Asset.h"
#include "game/economy/Evolution.h"

namespace Game {

class BuildingsEvolutionConfig : public engine::Asset {
public:
    // Base values
    float initialMoney = 120.0f;
    float initialInfluenceRadius = 1.0f;
    float initialInfluenceValue = 1.0f;
    float initialBuildCost = 30.0f;
    float initialIncome = 10.0f;
    // Sequence numbers
    int buildingsCostMaxSequenceNumber = 6;
    int buildingsIncomeMaxSequenceNumber = 6;
    int incidentsIncomeMaxSequenceNumber = 10;
    // Single level multipliers
    float singleLevelIncomeMultiplier = 1.05f;
    // Next building multipliers
    float consecutiveIncomeMultiplier = 2.0f;
    float consecutiveCostMultiplier = 4.0f;
    // Incidents income
    float manuallyCollectedCoinBaseValue = 50.0f;
    float automaticallyDeliveredCoinBaseValue = 25.0f;
    float incidentsIncomeStageMultiplyer = 2.0f;  // the content key is spelled so
    // Offline income
    float offlineIncomeMultiplier = 0.1f;
    float offlineIncomeMinValue = 100.0f;
    int offlineIncomeMinTimeSeconds = 300;
    int offlineIncomeMaxTimeHours = 2;
    // Evolutions; entry 0 is evolution 1.
    std::vector<Evolution> evolutions;

    // The table the formulas walk: `evolutions`, or one default evolution when the table is empty,
    // has a levelsPerStar <= 0, a negative starsCount, or more levels than an int holds (logged once).
    const std::vector<Evolution>& UsableEvolutions() const;
    // True when `evolutions` can be used as it is (no log line).
    static bool IsUsableTable(const std::vector<Evolution>& table);

    // Writes the warning once per config and kind of problem; false when already written.
    enum class Problem : uint32_t {
        UnusableTable = 1u << 0,
        NonFiniteIncome = 1u << 1,
        NonFiniteCost = 1u << 2,
        NonFiniteCoin = 1u << 3,
    };
    bool ReportOnce(Problem problem, std::string_view message) const;

    static void Reflect(engine::TypeBuilder<BuildingsEvolutionConfig>& t);

protected:
    void OnLoaded() override;

private:
    // Diagnostics only: the asset stays read-only for the game.
    mutable uint32_t m_reported = 0;
};

}  // namespace Game
