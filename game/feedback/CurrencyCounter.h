#pragma once
// The money counter of the screen: the money, the income per second, and a short "-N" / "+N" for
// every amount spent or received. Refreshed every few seconds and at once on every money event.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/feedback/VisualAnimation.h"

namespace engine {
class Text;
}

namespace Game {

class ISubscription;

class CurrencyCounter : public engine::Component {
public:
    // Rewrites both texts from the Currency service and restarts the interval.
    void Refresh();

    static void Reflect(engine::TypeBuilder<CurrencyCounter>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void ShowChange(const std::string& sign, float amount);
    void Unsubscribe();

    engine::Ref<engine::Text> m_valueText;
    engine::Ref<engine::Text> m_incomeText;
    // "{0}" stands for the amount, so a scene can put a coin icon beside it.
    std::string m_valueFormat = "{0}";
    std::string m_valueBuffer;
    float m_updateInterval = 2;
    engine::Ref<engine::GameObject> m_moneySpentContainer;
    std::string m_moneySpentClip = VisualAnimation::kMoneyChanged;
    engine::Ref<engine::Text> m_moneySpentText;

    float m_cooldown = 0;
    VisualAnimation m_animation;
    bool m_warnedNoCurrency = false;
    std::shared_ptr<ISubscription> m_onLevelChanged;
    std::shared_ptr<ISubscription> m_onMoneySpent;
    std::shared_ptr<ISubscription> m_onMoneyReceived;
};

}  // namespace Game
