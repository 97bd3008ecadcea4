/*
 * Drives three tweens of a floating marker. Two endless loops, a bob and a turn, run on the
 * visuals root from OnEnable until OnDisable, while the scale tween runs on the component's own
 * transform whenever the marker is shown or hidden. Hiding only scales to zero and does not
 * disable the object, so the loops keep running under a hidden marker.
 */
#include "game/feedback/GameplayIndicator.h"

#include "engine/animation/TransformTweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Game {

void GameplayIndicator::Reflect(engine::TypeBuilder<GameplayIndicator>& t) {
    t.Field("m_visualsRoot", &GameplayIndicator::m_visualsRoot)
        .Field("m_doRotate", &GameplayIndicator::m_doRotate)
        .Field("m_doBounce", &GameplayIndicator::m_doBounce)
        .Field("m_rotationDuration", &GameplayIndicator::m_rotationDuration)
        .Field("m_appearanceDuration", &GameplayIndicator::m_appearanceDuration)
        .Field("m_disappearanceDuration", &GameplayIndicator::m_disappearanceDuration)
        .Field("m_movementDistance", &GameplayIndicator::m_movementDistance)
        .Field("m_movementDuration", &GameplayIndicator::m_movementDuration);
}

// Without a separate visuals root the loops move the component's own transform, the same one the
// scale tween works on.
engine::Transform& GameplayIndicator::visualsRoot() const {
    engine::Transform* root = m_visualsRoot.Get();
    return root ? *root : transform();
}

void GameplayIndicator::OnEnable() {
    engine::Transform& root = visualsRoot();
    // A duration of zero or less starts no loop, and the tween handle stays as it was.
    if (m_doBounce && m_movementDuration > 0)
        m_bounce = engine::DOPunchPosition(root, {0, m_movementDistance, 0}, m_movementDuration, 0, 0)
                       .SetEase(engine::Ease::InOutCubic)
                       .SetLoops(-1);
    // The turn is relative, so it adds a full circle to whatever angle the root has. Linear easing
    // keeps the speed even where one loop meets the next: with the default 4 seconds, 90 degrees a
    // second.
    if (m_doRotate && m_rotationDuration > 0)
        m_rotation =
            engine::DOLocalRotate(root, {0, 360, 0}, m_rotationDuration, engine::RotateMode::FastBeyond360)
                .SetRelative()
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1);
}

// Re-enabling starts the loops again, so they are stopped here rather than stacked.
void GameplayIndicator::OnDisable() {
    StopLoops();
}

void GameplayIndicator::OnDestroy() {
    StopLoops();
    // The scale tween is ended here too, since it acts on the transform of the object being
    // destroyed.
    m_scaleAnimation.Kill();
}

// Completing puts the bob and the turn back where they started.
void GameplayIndicator::StopLoops() {
    m_bounce.Kill(true);
    m_rotation.Kill(true);
}

void GameplayIndicator::SetCurrentState(bool isVisible) {
    // A scale tween still running would overwrite the scale set below.
    m_scaleAnimation.Kill();
    transform().SetLocalScale(engine::Vec3(isVisible ? 1.0f : 0.0f));
}

void GameplayIndicator::AnimateToState(bool isVisible) {
    const float duration = isVisible ? m_appearanceDuration : m_disappearanceDuration;
    // Killed without the completing flag, so a marker hidden halfway through its appearance
    // shrinks from the size it has.
    m_scaleAnimation.Kill();
    if (duration <= 0.001f) {
        transform().SetLocalScale(engine::Vec3(isVisible ? 1.0f : 0.0f));
        return;
    }
    m_scaleAnimation = engine::DOScale(transform(), isVisible ? 1.0f : 0.0f, duration)
                           .SetEase(isVisible ? engine::Ease::OutBack : engine::Ease::InBack);
}

}  // namespace Game
