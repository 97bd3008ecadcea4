/*
 * Animates the goods in when they start and, on delivery, animates them out and schedules their
 * removal; m_isDelivered makes delivery happen once and keeps a later Start from showing them
 * again.
 */
#include "game/incidents/DeliveryGoods.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/feedback/GameplayIndicator.h"
#include "game/incidents/IncidentHelpers.h"

namespace Game {

namespace {
constexpr float kEffectLifetime = 3.0f;
}  // namespace

void DeliveryGoods::Reflect(engine::TypeBuilder<DeliveryGoods>& t) {
    t.Field("m_animation", &DeliveryGoods::m_animation)
        .Field("m_onDeliveredEffect", &DeliveryGoods::m_onDeliveredEffect);
}

void DeliveryGoods::Start() {
    if (m_isDelivered) return;
    if (GameplayIndicator* indicator = m_animation.Get()) {
        indicator->SetCurrentState(false);
        indicator->AnimateToState(true);
    }
}

void DeliveryGoods::OnDelivered() {
    if (m_isDelivered) return;
    m_isDelivered = true;
    if (engine::Transform* effect = m_onDeliveredEffect.Get()) {
        // Moved out to the goods' parent, so that the effect can outlast the goods.
        effect->SetParent(transform().parent(), true);
        effect->gameObject().SetActive(true);
        IncidentHelpers::DestroyLater(effect->gameObject(), kEffectLifetime);
    }
    GameplayIndicator* indicator = m_animation.Get();
    if (indicator) indicator->AnimateToState(false);
    // Leaves time for the vanishing animation; without an indicator the delay is 0.
    IncidentHelpers::DestroyLater(gameObject(), indicator ? indicator->disappearanceDuration() : 0.0f);
}

}  // namespace Game
