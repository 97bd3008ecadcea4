/*
 * Reacts to a decoration line in two ways: LateUpdate switches the expanding effect when growth
 * starts or stops, and OnDecorationShown scales each decoration up as the line announces it. The
 * first time, the decoration is wrapped in two proxy objects, and the tween then works on the
 * inner proxy only. Start attaches the listener and OnDestroy removes it from the same line.
 */
#include "game/feedback/DecorationLineVisual.h"

#include "engine/animation/TransformTweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/world/ParticleEmitter.h"
#include "game/city/DecorationLine.h"
#include "game/feedback/VisualAnimation.h"

namespace Game {

void DecorationLineVisual::Reflect(engine::TypeBuilder<DecorationLineVisual>& t) {
    t.Field("m_decorationLine", &DecorationLineVisual::m_decorationLine)
        .Field("m_appearanceDuration", &DecorationLineVisual::m_appearanceDuration)
        .Field("m_onDecorAppearedEffect", &DecorationLineVisual::m_onDecorAppearedEffect)
        .Field("m_onExpandingEffect", &DecorationLineVisual::m_onExpandingEffect);
}

DecorationLine* DecorationLineVisual::line() const {
    // A line assigned in the scene wins over one on the same object.
    if (DecorationLine* own = m_decorationLine.Get()) return own;
    return GetComponent<DecorationLine>();
}

void DecorationLineVisual::Start() {
    DecorationLine* l = line();
    if (!l) {
        engine::Log::Error("DecorationLineVisual on '" + gameObject().name() + "' has no DecorationLine");
        return;
    }
    m_listenedLine = l;
    m_listener = l->onDecorationShown.AddListener([this](engine::GameObject& d) { OnDecorationShown(d); });
    // Matches m_wasGrowing being false at first; LateUpdate starts the effect on the first frame
    // it sees growth.
    VisualAnimation::StopEffect(m_onExpandingEffect.Get());
}

void DecorationLineVisual::OnDestroy() {
    if (DecorationLine* l = m_listenedLine.Get()) l->onDecorationShown.RemoveListener(m_listener);
}

void DecorationLineVisual::LateUpdate() {
    const DecorationLine* l = m_listenedLine.Get();
    const bool growing = l && l->isGrowing();
    // Acts only on a change, so Play is not called again on every frame of growth.
    if (growing == m_wasGrowing) return;
    m_wasGrowing = growing;
    engine::ParticleEmitter* effect = m_onExpandingEffect.Get();
    if (!effect) return;
    if (growing) {
        effect->gameObject().SetActive(true);
        effect->Play();
    } else {
        effect->Stop();
    }
}

void DecorationLineVisual::OnDecorationShown(engine::GameObject& decoration) {
    engine::Transform* animationProxy = nullptr;
    // After the first showing, the position proxy stands in the decoration's old place under the
    // parent, so the object passed in can be the proxy itself. Wrapping it again would add two
    // more levels each time.
    if (decoration.name() == kPositionProxy && decoration.transform().childCount() > 0 &&
        decoration.transform().GetChild(0)->gameObject().name() == kAnimationProxy) {
        // Shown again (the line was shown once more): the proxies are already there.
        animationProxy = decoration.transform().GetChild(0);
    } else {
        engine::Transform& own = decoration.transform();
        engine::Transform* parent = own.parent();
        // Read before any reparenting so the proxy can take over the same place among the
        // siblings. At index 2 the proxy is inserted there, and the decoration then leaves the
        // parent.
        const int index = own.GetSiblingIndex();
        engine::GameObject* positionProxy = engine::GameObject::Create(kPositionProxy);
        engine::GameObject* animation = engine::GameObject::Create(kAnimationProxy);
        positionProxy->transform().SetParent(parent, false);
        positionProxy->transform().SetPosition(own.position());
        positionProxy->transform().SetRotation(own.rotation());
        positionProxy->transform().SetSiblingIndex(index);
        animation->transform().SetParent(&positionProxy->transform(), false);
        // Attached while the proxies already share its position and still have their initial
        // scale. The zero scale is set only afterwards, since a world placement can't be kept
        // under a parent of zero size.
        own.SetParent(&animation->transform(), true);
        animationProxy = &animation->transform();
    }
    // A tween left from an earlier showing would go on writing the scale against the new one.
    engine::DOKill(*animationProxy);
    animationProxy->SetLocalScale(engine::Vec3(0));
    // OutBack overshoots full size before settling at 1; a duration of zero or less skips the
    // tween and shows the decoration at full size at once.
    if (m_appearanceDuration > 0)
        engine::DOScale(*animationProxy, 1.0f, m_appearanceDuration).SetEase(engine::Ease::OutBack);
    else
        animationProxy->SetLocalScale(engine::Vec3(1));
    if (engine::ParticleEmitter* effect = m_onDecorAppearedEffect.Get()) {
        // One shared emitter serves all decorations, so it is moved to the current one before it
        // plays.
        effect->transform().SetPosition(decoration.transform().position());
        VisualAnimation::PlayEffect(effect);
    }
}

}  // namespace Game
