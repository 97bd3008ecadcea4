#pragma once
// Derives the city's happiness from the share of damaged roads and of burning or burnt houses,
// every m_updateInterval seconds of game time. It has no effect on income.
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/IHappinessSource.h"

namespace Game {

class HappinessIndicator;

class HappinessCalculator : public engine::Component {
public:
    struct HappinessInfluence {
        float percent = 0;
        float value = 0;
        static void Reflect(engine::TypeBuilder<HappinessInfluence>& t);
    };

    // Piecewise linear through the points (ascending percent), flat beyond both ends; 0 when empty.
    static float CalculateInfluence(const std::vector<HappinessInfluence>& points, float percent);
    // The happiness for these counts, at least the minimum.
    int CalculateHappiness(const HappinessCounts& counts) const;
    // The counts of every live source.
    static HappinessCounts GatherCounts();

    static void Reflect(engine::TypeBuilder<HappinessCalculator>& t);

protected:
    void Update() override;

private:
    engine::Ref<HappinessIndicator> m_indicator;
    float m_updateInterval = 1;
    float m_timer = 0;
    std::vector<HappinessInfluence> m_destroyedBuildingsInfluence;
    std::vector<HappinessInfluence> m_destroyedRoadsInfluence;
    int m_minHappinessValue = 50;
};

}  // namespace Game
