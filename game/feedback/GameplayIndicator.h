#pragma once
// A floating marker over the city (upgrade arrows, coins, goods): it spins and bobs while enabled
// and scales in and out when shown or hidden.
#include "engine/animation/Tween.h"
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class GameplayIndicator : public engine::Component {
public:
    float disappearanceDuration() const { return m_disappearanceDuration; }
    // Shown or hidden at once.
    void SetCurrentState(bool isVisible);
    // Scales in with an overshoot, or out with an anticipation.
    void AnimateToState(bool isVisible);

    static void Reflect(engine::TypeBuilder<GameplayIndicator>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Transform& visualsRoot() const;
    void StopLoops();

    engine::Ref<engine::Transform> m_visualsRoot;
    bool m_doRotate = true;
    bool m_doBounce = true;
    float m_rotationDuration = 4;
    float m_appearanceDuration = 0.5f;
    float m_disappearanceDuration = 0.5f;
    float m_movementDistance = 0.4f;
    float m_movementDuration = 1;

    engine::Tween m_scaleAnimation;
    engine::Tween m_bounce;
    engine::Tween m_rotation;
};

}  // namespace Game
