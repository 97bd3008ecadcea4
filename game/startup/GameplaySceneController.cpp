#include "game/startup/GameplaySceneController.h"

#include "engine/platform/Log.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/Services.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/Currency.h"
#include "game/popups/OfflineIncomePopupSettings.h"
#include "game/scenes/Scenes.h"

namespace Game {

// The popup's controller comes with the popup scene; opening it needs only its identity.
class OfflineIncomePopup;

void GameplaySceneController::OnEnable() {
    MaybeShowOfflineIncome();
    IEventBus* bus = Services::Get<IEventBus>();
    if (bus == nullptr) {
        engine::Log::Warning(
            "[GameplaySceneController] No event bus is registered; later offline income is not shown.");
        return;
    }
    m_onMoneyReceived = bus->Subscribe<OnOfflineIncomeReceived>(
        [this](const OnOfflineIncomeReceived& received) { ShowOfflineIncome(received.moneyReceived); });
}

void GameplaySceneController::OnDisable() {
    if (m_onMoneyReceived) m_onMoneyReceived->Unsubscribe();
    m_onMoneyReceived.reset();
}

void GameplaySceneController::MaybeShowOfflineIncome() {
    float minValue = 0;
    if (const AllBuildingsConfig* config = AllBuildingsConfig::Registered()) {
        minValue = config->GetEvolutionConfig().offlineIncomeMinValue;
    } else {
        static const BuildingsEvolutionConfig defaults;
        minValue = defaults.offlineIncomeMinValue;
        engine::Log::Error(
            "[GameplaySceneController] No AllBuildingsConfig is registered; the default minimum "
            "offline income is used.");
    }
    Currency* currency = Services::Get<Currency>();
    const float income = currency != nullptr ? currency->RecalculateOfflineIncome() : 0.0f;
    if (income >= minValue) ShowOfflineIncome(income);
}

void GameplaySceneController::ShowOfflineIncome(float value) {
    Scenes::OpenPopup<OfflineIncomePopup>(OfflineIncomePopupSettings(value, true));
}

}  // namespace Game
