/*
 * Aims a particle stream at a target every frame and drives the splashes and the sound from
 * whether that stream is emitting. SetStreamTarget stores the target and the offset to its top;
 * Update then solves the throw in Aim, which sets the nozzle's rotation, the particle speed and
 * their lifetime. The flight time found there also tells Update when the first water has landed
 * and splashes may begin. The sound follows its own level between 0 and 1, so it can fade on after
 * the stream has stopped.
 */
#include "game/incidents/WaterStreamEffect.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/AudioSource.h"
#include "engine/world/ParticleEmitter.h"
#include "game/incidents/FadeInOutAudioSource.h"
#include "game/incidents/TransformExtensions.h"

namespace Game {

namespace {
constexpr float kGravity = 9.81f;
// Splashes go on this long after the last water landed.
constexpr float kSplashTime = 0.1f;
// Without gravity the water flies straight at this speed.
constexpr float kStraightSpeed = 4.0f;
}  // namespace

void WaterStreamEffect::Reflect(engine::TypeBuilder<WaterStreamEffect>& t) {
    t.Field("m_angle", &WaterStreamEffect::m_angle)
        .Field("m_particleSystem", &WaterStreamEffect::m_particleSystem)
        .Field("m_splashesParticles", &WaterStreamEffect::m_splashesParticles)
        .Field("m_targetZone", &WaterStreamEffect::m_targetZone)
        .Field("m_waterSound", &WaterStreamEffect::m_waterSound)
        .Field("m_soundAppearanceDuration", &WaterStreamEffect::m_soundAppearanceDuration)
        .Field("m_soundDisappearanceDuration", &WaterStreamEffect::m_soundDisappearanceDuration);
}

void WaterStreamEffect::Awake() {
    if (engine::AudioSource* sound = m_waterSound.Get()) {
        // The volume set on the source is kept as the full level before it is silenced; in the
        // other order the water would never be heard.
        m_audioVolume = sound->volume();
        sound->SetVolume(0);
    }
    StopStream();
}

// Can be false while a target is set, since Aim stops the emitter when the target cannot be
// reached.
bool WaterStreamEffect::isStreaming() const {
    const engine::ParticleEmitter* particles = m_particleSystem.Get();
    return particles && particles->isEmitting();
}

engine::Vec3 WaterStreamEffect::aimPoint() const {
    const engine::Transform* target = m_target.Get();
    return target ? target->position() + m_aimOffset : transform().position();
}

void WaterStreamEffect::SetStreamTarget(engine::Transform* target) {
    m_target = target;
    // The new stream has to fly its whole way before it splashes, so the time starts again with
    // each target.
    m_streamingFor = 0;
    // The top of a house is found once; a marker without a mesh is aimed at where it is each frame.
    m_aimOffset = target ? TransformExtensions::GetTopPointOfBoundingBoxMesh(*target) - target->position()
                         : engine::Vec3(0);
    if (!target) StopStream();
}

void WaterStreamEffect::ReleaseTarget(const engine::Transform* target) {
    if (m_target.Get() == target) SetStreamTarget(nullptr);
}

void WaterStreamEffect::StopStream() {
    if (engine::ParticleEmitter* particles = m_particleSystem.Get()) particles->Stop();
    if (engine::ParticleEmitter* splashes = m_splashesParticles.Get()) splashes->Stop();
    // Without this, Update would start the splashes again for what is left of their time.
    m_splashesTimeLeft = 0;
}

// Solves the throw for a fixed launch angle: the angle is given and the speed is what gets
// adjusted to hit the point. It runs every frame, so a moving nozzle or target is followed.
void WaterStreamEffect::Aim(const engine::Vec3& at) {
    engine::ParticleEmitter* particles = m_particleSystem.Get();
    if (!particles) return;
    engine::Transform& nozzle = particles->transform();
    const engine::Vec3 from = nozzle.position();
    const engine::Vec3 flat(at.x - from.x, 0, at.z - from.z);
    const float d = glm::length(flat);
    // With the target straight above or below there is no heading to take, so the yaw stays 0.
    const float yaw = d > 0.0001f ? std::atan2(flat.x, flat.z) : 0.0f;
    // The clamp keeps the tangent finite and the cosine well away from 0 in the divisions below.
    const float theta = glm::radians(std::clamp(m_angle, 1.0f, 85.0f));
    // Negative for a positive gravity modifier, as height is counted upwards.
    const float g = -kGravity * particles->gravityModifier();
    float speed = kStraightSpeed;
    float pitch = theta;
    float flight = 0;
    if (std::abs(g) < 0.0001f) {
        // No gravity: straight at the target.
        const float rise = at.y - from.y;
        pitch = std::atan2(rise, std::max(d, 0.0001f));
        flight = std::sqrt(d * d + rise * rise) / speed;
    } else {
        // The square of the flight time, from rise = d * tan(theta) + g * t * t / 2. For 60
        // degrees, d = 5, no rise and g = -9.81, k is about 1.77, which gives a flight of 1.33 s
        // and a speed of 7.5.
        const float k = 2.0f / g * (at.y - from.y - d * std::tan(theta));
        // A negative k means that no speed reaches the point at this angle; under normal gravity
        // the point then lies above the launch line. At no distance the speed would come out as 0.
        if (k < 0 || d < 0.0001f) {
            particles->Stop();
            return;
        }
        speed = d / std::cos(theta) / std::sqrt(k);
        flight = d / (std::cos(theta) * speed);
    }
    // The pitch is negated because a positive turn about X tips the Z axis downwards. Pitch is
    // applied first, then the yaw turns the raised nozzle to its heading.
    nozzle.SetRotation(glm::angleAxis(yaw, engine::Vec3(0, 1, 0)) *
                       glm::angleAxis(-pitch, engine::Vec3(1, 0, 0)));
    particles->SetSpeed(speed);
    // Particles die just as they reach the point, so the water does not go on through the target.
    particles->SetLifetime(flight);
    m_flightTime = flight;
    if (!particles->isEmitting()) particles->Play();
}

void WaterStreamEffect::Update() {
    const float dt = engine::Engine::Get().deltaTime();
    const engine::Transform* target = m_target.Get();
    if (target) {
        const engine::Vec3 at = aimPoint();
        if (engine::Transform* zone = m_targetZone.Get()) zone->SetPosition(at);
        Aim(at);
        m_streamingFor += dt;
        // Renewed on each frame that water lands, so the countdown below runs out only once the
        // landing ends.
        if (isStreaming() && m_streamingFor >= m_flightTime) m_splashesTimeLeft = kSplashTime;
    } else if (isStreaming()) {
        // Reached when the target went away without SetStreamTarget(nullptr) being called.
        StopStream();
    }
    if (engine::ParticleEmitter* splashes = m_splashesParticles.Get()) {
        m_splashesTimeLeft -= dt;
        if (m_splashesTimeLeft > 0 && !splashes->isEmitting())
            splashes->Play();
        else if (m_splashesTimeLeft <= 0 && splashes->isEmitting())
            splashes->Stop();
    }
    if (engine::AudioSource* sound = m_waterSound.Get()) {
        const bool on = target && isStreaming();
        const float duration = on ? m_soundAppearanceDuration : m_soundDisappearanceDuration;
        // The share of the full fade done in this frame: 0.02 s of a 0.2 s fade is 0.1, so ten
        // such frames reach full level. A duration of 0 gives a step of 1, an immediate change.
        const float step = duration > 0 ? dt / duration : 1.0f;
        m_soundLevel = on ? std::min(1.0f, m_soundLevel + step) : std::max(0.0f, m_soundLevel - step);
        if (m_soundLevel > 0 && !sound->isPlaying()) sound->Play();
        if (m_soundLevel <= 0 && sound->isPlaying()) sound->Stop();
        // Set on every frame, even at a steady level, so that a change of the mute factor is heard
        // at once.
        sound->SetVolume(m_soundLevel * m_audioVolume * FadeInOutAudioSource::MuteFactor());
    }
}

}  // namespace Game
