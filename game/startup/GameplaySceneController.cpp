#include "game/startup/GameplaySceneController.h"

#include "engine/platform/Log.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/Services.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/Currency.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/IStorage.h"
#include "game/popups/OfflineIncomePopupSettings.h"
#include "game/scenes/Scenes.h"

namespace Game {

// The popup's controller comes with the popup scene; opening it needs only its identity.
class OfflineIncomePopup;

void GameplaySceneController::OnEnable() {
    // While the scene loads, the Currency may wake after this controller; the check then waits for
    // Start, when every object of the scene is awake, so the order of objects does not matter.
    if (Services::Get<Currency>() != nullptr || m_hasStarted)
        MaybeShowOfflineIncome();
    else
        m_checkAtStart = true;
    IEventBus* bus = Services::Get<IEventBus>();
    if (bus == nullptr) {
        engine::Log::Warning(
            "[GameplaySceneController] No event bus is registered; later offline income is not shown.");
        return;
    }
    m_onMoneyReceived = bus->Subscribe<OnOfflineIncomeReceived>(
        [this](const OnOfflineIncomeReceived& received) { ShowOfflineIncome(received.moneyReceived); });
}

void GameplaySceneController::Start() {
    m_hasStarted = true;
    if (!m_checkAtStart) return;
    m_checkAtStart = false;
    MaybeShowOfflineIncome();
}

void GameplaySceneController::Update() {
    if (!m_offerWhenClosed || Scenes::IsQueuedOrOpen<OfflineIncomePopup>()) return;
    m_offerWhenClosed = false;
    IStorage* storage = Services::Get<IStorage>();
    const float waiting = storage ? storage->GetRef<PlayerProgress>().offlineIncomeMoney : 0.0f;
    if (waiting > 0.0f && waiting >= MinimumOfflineIncome()) ShowOfflineIncome(waiting);
}

void GameplaySceneController::OnDisable() {
    if (m_onMoneyReceived) m_onMoneyReceived->Unsubscribe();
    m_onMoneyReceived.reset();
}

float GameplaySceneController::MinimumOfflineIncome() {
    if (const AllBuildingsConfig* config = AllBuildingsConfig::Registered())
        return config->GetEvolutionConfig().offlineIncomeMinValue;
    static const BuildingsEvolutionConfig defaults;
    engine::Log::Error(
        "[GameplaySceneController] No AllBuildingsConfig is registered; the default minimum "
        "offline income is used.");
    return defaults.offlineIncomeMinValue;
}

void GameplaySceneController::MaybeShowOfflineIncome() {
    const float minValue = MinimumOfflineIncome();
    Currency* currency = Services::Get<Currency>();
    const float income = currency != nullptr ? currency->RecalculateOfflineIncome() : 0.0f;
    if (income >= minValue) ShowOfflineIncome(income);
}

void GameplaySceneController::ShowOfflineIncome(float value) {
    // The popup on its way pays all that waits when collected; a second one would pay it again.
    if (Scenes::IsQueuedOrOpen<OfflineIncomePopup>()) {
        m_offerWhenClosed = true;
        return;
    }
    Scenes::OpenPopup<OfflineIncomePopup>(OfflineIncomePopupSettings(value, true));
}

}  // namespace Game
