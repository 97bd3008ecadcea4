/*
 * Reduces a float strength to a whole power level, and compares two influences with a tolerance on
 * the strength but exact matches on the rest.
 */
#include "game/city/BuildingInfluence.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Game {

int BuildingInfluence::powerLevel() const {
    if (!(influence >= 0.0001f)) return 0;  // also NaN
    const float floored = std::floor(influence);
    // Saturate instead of overflowing the int conversion.
    if (floored >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    // An influence of 0.3 floors to 0 and is raised to 1, while 3.7 gives 3.
    return std::max(1, static_cast<int>(floored));
}

bool BuildingInfluence::IsSame(const BuildingInfluence& other) const {
    if (strongestEvolutionNumber != other.strongestEvolutionNumber) return false;
    if (!(strongestBuildingSlot == other.strongestBuildingSlot)) return false;
    const float a = influence, b = other.influence;
    // One millionth of the larger strength, so about 0.0001 near 100. The tiny lower bound keeps
    // the tolerance above zero; without it two zero strengths would fail the strict comparison
    // below.
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(a - b) < tolerance;
}

}  // namespace Game
