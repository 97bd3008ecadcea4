#pragma once
// What one house grid may contain, its influence multipliers and its timers.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"
#include "game/economy/AllowedConfig.h"

namespace Game {

class HouseGridContent : public engine::Asset {
public:
    engine::Vec2 minInfluenceMultiplier{1.0f, 1.0f};      // (low, high) for border cells
    engine::Vec2 maxInfluenceMultiplier{1.0f, 1.0f};      // (low, high) for centre cells and narrow grids
    engine::Color gizmosColor{0.0f, 0.0f, 1.0f, 1.0f};    // editor outline only
    engine::Vec2 upgradeCheckTimerRange{6.0f, 12.0f};     // seconds between merge passes
    engine::Vec2 upgradeAnimationDelayRange{0.2f, 2.5f};  // seconds before a changed house animates
    std::vector<AllowedConfig> allowedConfigs;

    // Uniform draws from the shared random source.
    float upgradeCheckTimerRandom() const;
    float upgradeAnimationDelayRandom() const;

    static void Reflect(engine::TypeBuilder<HouseGridContent>& t);
};

}  // namespace Game
