#pragma once
// The spray of a fire engine (or the dust of a builder at work): a ballistic stream of particles
// aimed at the top of its target, splashes where it lands, and the sound of water fading in and
// out. It only shows what the car's state does.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class AudioSource;
class ParticleEmitter;
}  // namespace engine

namespace Game {

class WaterStreamEffect : public engine::Component {
public:
    // The object to spray; null stops the stream.
    void SetStreamTarget(engine::Transform* target);
    // Stops the stream when it still aims at `target` (a state leaving must not stop its successor's).
    void ReleaseTarget(const engine::Transform* target);
    engine::Transform* streamTarget() const { return m_target.Get(); }
    bool isStreaming() const;
    // The point the stream lands on.
    engine::Vec3 aimPoint() const;

    static void Reflect(engine::TypeBuilder<WaterStreamEffect>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    void Aim(const engine::Vec3& at);
    void StopStream();

    engine::Ref<engine::Transform> m_target;
    float m_angle = 60;
    engine::Ref<engine::ParticleEmitter> m_particleSystem;
    engine::Ref<engine::ParticleEmitter> m_splashesParticles;
    engine::Ref<engine::Transform> m_targetZone;
    engine::Ref<engine::AudioSource> m_waterSound;
    float m_soundAppearanceDuration = 0.2f;
    float m_soundDisappearanceDuration = 0.8f;
    float m_splashesTimeLeft = 0;
    float m_audioVolume = 1;

    engine::Vec3 m_aimOffset{0};
    float m_flightTime = 0;
    float m_streamingFor = 0;
    float m_soundLevel = 0;
};

}  // namespace Game
