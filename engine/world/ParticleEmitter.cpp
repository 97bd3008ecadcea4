/*
 * Keeps the particles of each emitter in one vector and steps them by the frame time. Awake
 * replaces unusable scene values and reserves the vector; after that Update passes the frame's
 * delta to Simulate, which ages and moves the live particles and only then spawns new ones through
 * Emit and SpawnOne. A new particle therefore makes its first move one step later. Enabled
 * emitters share one process-wide list, and spawns draw from one shared random source, so the
 * order in which emitters spawn decides which numbers each one gets.
 */
#include "engine/world/ParticleEmitter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/core/LiveList.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {

// Built on first use, so it does not depend on the order in which static objects of different
// source files are initialised.
LiveList<ParticleEmitter>& Emitters() {
    static LiveList<ParticleEmitter> list;
    return list;
}

constexpr float kGravity = 9.81f;

}  // namespace

void ParticleEmitter::Reflect(TypeBuilder<ParticleEmitter>& t) {
    t.Field("m_rate", &ParticleEmitter::m_rate)
        .Field("m_radius", &ParticleEmitter::m_radius)
        .Field("m_speed", &ParticleEmitter::m_speed)
        .Field("m_lifetime", &ParticleEmitter::m_lifetime)
        .Field("m_size", &ParticleEmitter::m_size)
        .Field("m_spreadAngle", &ParticleEmitter::m_spreadAngle)
        .Field("m_gravityModifier", &ParticleEmitter::m_gravityModifier)
        .Field("m_startColor", &ParticleEmitter::m_startColor)
        .Field("m_endColor", &ParticleEmitter::m_endColor)
        .Field("m_fadeColor", &ParticleEmitter::m_fadeColor)
        .Field("m_endSize", &ParticleEmitter::m_endSize)
        .Field("m_maxParticles", &ParticleEmitter::m_maxParticles)
        .Field("m_playOnAwake", &ParticleEmitter::m_playOnAwake);
}

const std::vector<ParticleEmitter*>& ParticleEmitter::live() {
    return Emitters().items();
}

// NaN and infinity fail whatever allowNegative says, while zero passes. This only judges and logs:
// Awake answers a refusal with a default, the setters by keeping the old value.
bool ParticleEmitter::Accept(float value, bool allowNegative, const char* what) const {
    if (std::isfinite(value) && (allowNegative || value >= 0)) return true;
    Log::Error(fmt::format("[ParticleEmitter] '{}': {} {} refused", gameObject().name(), what, value));
    return false;
}

void ParticleEmitter::Awake() {
    // Data from scenes arrives unchecked: bad values fall back to the defaults.
    if (!Accept(m_rate, false, "rate")) m_rate = 10.0f;
    if (!Accept(m_radius, false, "radius")) m_radius = 0.5f;
    if (!Accept(m_speed, true, "speed")) m_speed = 1.0f;
    if (!Accept(m_lifetime, false, "lifetime")) m_lifetime = 1.0f;
    if (!Accept(m_size, false, "size")) m_size = 0.1f;
    if (!Accept(m_spreadAngle, false, "spread angle")) m_spreadAngle = 25.0f;
    if (!Accept(m_gravityModifier, true, "gravity modifier")) m_gravityModifier = 0.0f;
    // Negative is a meaningful end size, so this skips Accept; a non-finite value quietly becomes
    // -1, which keeps the start size.
    if (!std::isfinite(m_endSize)) m_endSize = -1.0f;
    // Passing the field through its own setter clamps the scene's value and reserves the storage.
    SetMaxParticles(m_maxParticles);
    m_emitting = m_playOnAwake;
}

void ParticleEmitter::OnEnable() {
    Emitters().Add(this);
}

void ParticleEmitter::OnDisable() {
    Emitters().Remove(this);
    // A hidden effect does not keep stale particles for when it comes back.
    m_particles.clear();
    // The owed fraction goes too, but m_emitting stays as it was, so an emitter that was playing
    // resumes when enabled again.
    m_emitDebt = 0;
}

void ParticleEmitter::Update() {
    Simulate(Engine::Get().deltaTime());
}

void ParticleEmitter::Play() {
    m_emitting = true;
}

void ParticleEmitter::Stop() {
    m_emitting = false;
    m_emitDebt = 0;
}

void ParticleEmitter::Clear() {
    m_particles.clear();
}

void ParticleEmitter::SetRate(float perSecond) {
    if (Accept(perSecond, false, "rate")) m_rate = perSecond;
}
void ParticleEmitter::SetRadius(float radius) {
    if (Accept(radius, false, "radius")) m_radius = radius;
}
void ParticleEmitter::SetSpeed(float speed) {
    if (Accept(speed, true, "speed")) m_speed = speed;
}
void ParticleEmitter::SetLifetime(float seconds) {
    if (Accept(seconds, false, "lifetime")) m_lifetime = seconds;
}
void ParticleEmitter::SetSize(float size) {
    if (Accept(size, false, "size")) m_size = size;
}
void ParticleEmitter::SetSpreadAngle(float degrees) {
    if (Accept(degrees, false, "spread angle")) m_spreadAngle = std::min(degrees, 180.0f);
}
void ParticleEmitter::SetGravityModifier(float modifier) {
    if (Accept(modifier, true, "gravity modifier")) m_gravityModifier = modifier;
}

void ParticleEmitter::SetMaxParticles(int count) {
    if (count < 0 || count > kHardMaxParticles) {
        const int fixed = std::clamp(count, 0, kHardMaxParticles);
        Log::Error(fmt::format("[ParticleEmitter] '{}': max particles {} refused; using {}",
                               gameObject().name(), count, fixed));
        count = fixed;
    }
    m_maxParticles = count;
    // Cuts from the tail, which after the swap-removes in Simulate need not hold the newest
    // particles.
    if (m_particles.size() > static_cast<size_t>(count)) m_particles.resize(static_cast<size_t>(count));
    // Reserved once so the per-frame simulation never allocates.
    m_particles.reserve(static_cast<size_t>(count));
}

void ParticleEmitter::SpawnOne() {
    Rng& rng = Random::Shared();
    const Transform& t = transform();
    // Uniform over the disc: radius by the square root of a uniform value.
    const float angle = rng.Range(0.0f, glm::two_pi<float>());
    // A value of 0.25 gives half the radius, and the inner disc of that radius holds a quarter of
    // the area.
    const float r = m_radius * std::sqrt(rng.Value01());
    const Vec3 offset(r * std::cos(angle), r * std::sin(angle), 0.0f);
    // A direction within the cone around +z.
    const float spread = glm::radians(std::min(m_spreadAngle, 180.0f));
    // Uniform in the cosine, which spreads directions evenly over the cone's cap instead of
    // crowding them at the axis. With a spread of 60 degrees the cosine runs from 1 to 0.5; a
    // value of 0.5 gives 0.75, a tilt of about 41 degrees.
    const float cosTilt = 1.0f - rng.Value01() * (1.0f - std::cos(spread));
    // Rounding could push the difference just below zero, and its root would be NaN.
    const float sinTilt = std::sqrt(std::max(0.0f, 1.0f - cosTilt * cosTilt));
    const float turn = rng.Range(0.0f, glm::two_pi<float>());
    const Vec3 dir(sinTilt * std::cos(turn), sinTilt * std::sin(turn), cosTilt);

    const Quat q = t.rotation();
    Particle p;
    p.position = t.position() + q * offset;
    p.velocity = q * dir * m_speed;
    // Copied into the particle, so a later SetLifetime affects only new ones.
    p.lifetime = m_lifetime;
    p.size = m_size;
    p.color = m_startColor;
    m_particles.push_back(p);
    ++m_totalEmitted;
}

void ParticleEmitter::Emit(int count) {
    for (int i = 0; i < count && m_particles.size() < static_cast<size_t>(m_maxParticles); ++i) SpawnOne();
}

void ParticleEmitter::Simulate(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    // Age and move; swap-remove keeps this pass allocation-free.
    const Vec3 gravity(0.0f, -kGravity * m_gravityModifier, 0.0f);
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still aged in
            // this pass. Order in the vector is not kept.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        if (m_fadeColor || m_endSize >= 0) {
            const float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
            if (m_fadeColor) p.color = Lerp(m_startColor, m_endColor, t);
            if (m_endSize >= 0) p.size = m_size + (m_endSize - m_size) * t;
        }
        ++i;
    }
    if (!m_emitting || m_lifetime <= 0) return;
    // Carries fractions between frames: at rate 10 and dt 0.016 each frame adds 0.16, so the
    // seventh reaches 1.12, spawns one and keeps 0.12.
    m_emitDebt += m_rate * dt;
    const float whole = std::floor(m_emitDebt);
    m_emitDebt -= whole;
    // Particles beyond the cap are dropped, not saved up.
    Emit(static_cast<int>(std::min(whole, static_cast<float>(kHardMaxParticles))));
}

}  // namespace engine
