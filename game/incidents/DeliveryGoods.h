#pragma once
// The goods a delivery van carries on its roof: they pop up when loaded and vanish (with a little
// effect) when delivered at a house.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class GameplayIndicator;

class DeliveryGoods : public engine::Component {
public:
    // Once: plays the delivered effect, hides the goods and removes them.
    void OnDelivered();
    bool isDelivered() const { return m_isDelivered; }

    static void Reflect(engine::TypeBuilder<DeliveryGoods>& t);

protected:
    void Start() override;

private:
    engine::Ref<GameplayIndicator> m_animation;
    engine::Ref<engine::Transform> m_onDeliveredEffect;
    bool m_isDelivered = false;
};

}  // namespace Game
