#pragma once
// Turns the state of all live building slots into circular influence areas and answers, for any
// point, how strong the influence is there and which building dominates it. Each user owns one;
// the area buffer is reused, so preparing allocates only until it has reached its largest size.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/city/BuildingInfluence.h"
#include "game/city/CityEconomy.h"

namespace Game {

class BuildingSlot;

class BuildingsInfluenceCalculator {
public:
    struct Area {
        engine::Vec3 worldPosition{0};
        int evolutionNumber = 0;
        engine::Ref<BuildingSlot> buildingSlot;
        float influenceRadius = 0;
        float influenceValue = 0;
    };

    // Rebuilds the areas from every live slot: one per evolution its building has reached.
    void Prepare(InfluenceType influenceType);
    BuildingInfluence GetTotalInfluenceForPoint(const engine::Vec3& worldPosition) const;

    const std::vector<Area>& areas() const { return m_areasBuffer; }

private:
    std::vector<Area> m_areasBuffer;
};

}  // namespace Game
