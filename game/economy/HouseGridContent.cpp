/*
 * Draws the random timings of a house grid from ranges in its data, and ties its fields to their
 * data keys.
 */
#include "game/economy/HouseGridContent.h"

#include "engine/platform/Rng.h"

namespace Game {

// Every call draws anew, so a caller that needs one fixed interval must keep the result. The
// default range gives 6 to 12 seconds.
float HouseGridContent::upgradeCheckTimerRandom() const {
    return engine::Random::Range(upgradeCheckTimerRange.x, upgradeCheckTimerRange.y);
}

// Separate draws for separate houses spread out their animations.
float HouseGridContent::upgradeAnimationDelayRandom() const {
    return engine::Random::Range(upgradeAnimationDelayRange.x, upgradeAnimationDelayRange.y);
}

void HouseGridContent::Reflect(engine::TypeBuilder<HouseGridContent>& t) {
    t.Field("minInfluenceMultiplier", &HouseGridContent::minInfluenceMultiplier)
        .Field("maxInfluenceMultiplier", &HouseGridContent::maxInfluenceMultiplier)
        .Field("gizmosColor", &HouseGridContent::gizmosColor)
        .Field("upgradeCheckTimerRange", &HouseGridContent::upgradeCheckTimerRange)
        .Field("upgradeAnimationDelayRange", &HouseGridContent::upgradeAnimationDelayRange)
        .Field("allowedConfigs", &HouseGridContent::allowedConfigs);
}

}  // namespace Game
