#pragma once
// The popup scene that pays out what the city earned while the game was closed. Collecting pays
// once what waits in the record at that moment (a second absence while it is open included),
// clears the stored offline income and hides the popup; once hidden it leaves a floating coin
// message in front of the camera and closes its scene.
#include <memory>
#include <string>

#include "engine/scene/TypeRegistry.h"
#include "game/core/ISubscription.h"
#include "game/popups/OfflineIncomePopupSettings.h"
#include "game/scenes/SceneController.h"

namespace engine {
class Text;
}

namespace Game {

class SimplePopup;

class OfflineIncomePopup : public SceneController<OfflineIncomePopup, OfflineIncomePopupSettings> {
public:
    static constexpr const char* kEffectsObjectName = "[OfflineIncome] OnCollectedEffects";

    void OnCollectPressed();

    bool alreadyCollected() const { return m_alreadyCollected; }
    // moneyToGive as whole coins: rounded half to even, held within 0..2147483647.
    static int CoinsToPay(float moneyToGive);

    static void Reflect(engine::TypeBuilder<OfflineIncomePopup>& t);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnDisappeared();
    void ShowCollectedEffects() const;
    static std::string MoneyText(float amount);
    // The record's waiting income when the popup resets it, else the amount it was opened with.
    float AmountToPay();

    engine::Ref<SimplePopup> m_popup;
    engine::Ref<engine::Text> m_moneyValueText;
    engine::TemplateRef m_coinsCollectedMessagePrefab;
    engine::TemplateRef m_coinsCollectedEffectPrefab;
    float m_messageDelay = 0.35f;
    bool m_alreadyCollected = false;
    bool m_closing = false;
    float m_paid = 0.0f;
    std::shared_ptr<ISubscription> m_onMoreIncome;
};

}  // namespace Game
