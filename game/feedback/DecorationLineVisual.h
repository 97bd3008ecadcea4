#pragma once
// The looks of a decoration line while it grows: an effect at the growing tip, and each decoration
// popping up (through two proxy parents, so its own placement is never animated) as the tip passes.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class GameObject;
class ParticleEmitter;
}  // namespace engine

namespace Game {

class DecorationLine;

class DecorationLineVisual : public engine::Component {
public:
    static constexpr const char* kPositionProxy = "PositionProxy";
    static constexpr const char* kAnimationProxy = "AnimationProxy";

    static void Reflect(engine::TypeBuilder<DecorationLineVisual>& t);

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    DecorationLine* line() const;
    void OnDecorationShown(engine::GameObject& decoration);

    engine::Ref<DecorationLine> m_decorationLine;
    float m_appearanceDuration = 0.4f;
    engine::Ref<engine::ParticleEmitter> m_onDecorAppearedEffect;
    engine::Ref<engine::ParticleEmitter> m_onExpandingEffect;

    bool m_wasGrowing = false;
    engine::Ref<DecorationLine> m_listenedLine;
    int m_listener = 0;
};

}  // namespace Game
