#pragma once
// The population the new-milestone popup announces.
#include "game/scenes/SceneSettings.h"

namespace Game {

struct NewMilestonePopupSettings : SceneSettings {
    NewMilestonePopupSettings() = default;
    explicit NewMilestonePopupSettings(int population) : newPopulationValue(population) {}

    int newPopulationValue = 0;
};

}  // namespace Game
