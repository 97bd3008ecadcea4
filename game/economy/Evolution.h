#pragma once
// One stage of the shared evolution table: starsCount stars of levelsPerStar power levels each.
namespace engine {
template <class T>
class TypeBuilder;
}

namespace Game {

struct Evolution {
    // Basic stuff
    int starsCount = 3;
    int levelsPerStar = 5;
    int carsCount = 1;
    float incomeMultiplier = 1.0f;
    // Building upgrade cost
    float upgradeCostMultiplierBase = 1.0f;
    float upgradeCostMultiplierPerLevel = 1.25f;
    // Influence
    float influenceRadiusPerStar = 0.5f;
    float influenceValuePerStar = 0.5f;

    static void Reflect(engine::TypeBuilder<Evolution>& t);
};

}  // namespace Game
