#pragma once
// The popup scene that pays out what the city earned while the game was closed. Collecting pays
// once, clears the stored offline income and hides the popup; once hidden it leaves a floating coin
// message in front of the camera and closes its scene.
#include <string>

#include "engine/scene/TypeRegistry.h"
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

private:
    void OnDisappeared();
    void ShowCollectedEffects() const;
    std::string MoneyText() const;

    engine::Ref<SimplePopup> m_popup;
    engine::Ref<engine::Text> m_moneyValueText;
    engine::TemplateRef m_coinsCollectedMessagePrefab;
    engine::TemplateRef m_coinsCollectedEffectPrefab;
    float m_messageDelay = 0.35f;
    bool m_alreadyCollected = false;
    bool m_closing = false;
};

}  // namespace Game
