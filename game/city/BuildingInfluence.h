#pragma once
// The influence of the buildings at one point: its strength and the building that dominates it.
#include "engine/core/Object.h"

namespace Game {

class BuildingSlot;

struct BuildingInfluence {
    float influence = 0;
    // Evolution number of the dominating area; 0 when no area covers the point.
    int strongestEvolutionNumber = 0;
    engine::Ref<BuildingSlot> strongestBuildingSlot;

    // 0 below a barely noticeable influence, else at least 1.
    int powerLevel() const;
    // Same dominating slot and evolution, and an approximately equal strength.
    bool IsSame(const BuildingInfluence& other) const;
};

}  // namespace Game
