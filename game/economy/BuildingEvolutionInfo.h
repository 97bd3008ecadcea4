#pragma once
// Where a power level lies in the evolution table. A value, returned by copy.
namespace Game {

struct Evolution;

// A counter out of a maximum.
struct Progress {
    int current = 0;
    int max = 0;
    friend bool operator==(const Progress&, const Progress&) = default;
};

struct BuildingEvolutionInfo {
    Progress levelsInCurrentStar;      // out of levelsPerStar
    Progress levelsTotalAccumulated;   // the power level, out of the highest one
    Progress starsInCurrentEvolution;  // out of the evolution's starsCount
    Progress starsTotalAccumulated;    // out of the sum of all starsCount
    // Points into the table the info was computed from; never null for infos from the extensions.
    const Evolution* evolution = nullptr;
    // 1-based; 0 for power level 0.
    int currentEvolutionNumber = 0;

    bool nextLevelUpIsStar() const { return levelsInCurrentStar.current + 1 == levelsInCurrentStar.max; }
    // Every star of the evolution is earned: the next step is an evolution.
    bool nextLevelUpIsEvolution() const {
        return starsInCurrentEvolution.current == starsInCurrentEvolution.max;
    }
    bool isMaxLevel() const {
        return levelsTotalAccumulated.max > 0 && levelsTotalAccumulated.current == levelsTotalAccumulated.max;
    }
};

}  // namespace Game
