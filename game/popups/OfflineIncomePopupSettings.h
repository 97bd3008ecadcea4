#pragma once
// What the offline-income popup pays out when collected.
#include "game/scenes/SceneSettings.h"

namespace Game {

struct OfflineIncomePopupSettings : SceneSettings {
    OfflineIncomePopupSettings() = default;
    OfflineIncomePopupSettings(float money, bool reset)
        : moneyToGive(money), resetOfflineIncomeAfterwards(reset) {}

    float moneyToGive = 100;
    // Clears the stored offline income once paid, so it is not paid twice.
    bool resetOfflineIncomeAfterwards = true;
};

}  // namespace Game
