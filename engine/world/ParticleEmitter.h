#pragma once
// A particle effect as data, with a small simulation the front-end draws from.
//
// While emitting, `rate` particles a second start at random points of a disc of `radius` around
// the emitter (across its local x-y plane) and fly along its forward (+z), spread within a cone
// of `spreadAngle` degrees, at `speed`; gravity pulls them by `gravityModifier` times 9.81. Each
// lives `lifetime` seconds. Randomness comes from the engine's shared source, so a seeded run
// repeats exactly. Particles live in world space and are capped at `maxParticles`.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class TypeBuilder;

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    Color color{};
};

class ParticleEmitter final : public Component {
public:
    static constexpr int kHardMaxParticles = 10000;

    // Every enabled emitter, in enable order.
    static const std::vector<ParticleEmitter*>& live();

    void Play();
    // Stops emitting; live particles play out.
    void Stop();
    // Removes every live particle (emission goes on if playing).
    void Clear();
    // Spawns count particles now, within the cap.
    void Emit(int count);
    bool isEmitting() const { return m_emitting; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return m_emitting || !m_particles.empty(); }

    const std::vector<Particle>& particles() const { return m_particles; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    // Particles spawned since the component was made (for effects that count bursts).
    int64_t totalEmitted() const { return m_totalEmitted; }

    // Setters refuse bad values (negative, non-finite) with a log line and keep the old one.
    float rate() const { return m_rate; }
    void SetRate(float perSecond);
    float radius() const { return m_radius; }
    void SetRadius(float radius);
    float speed() const { return m_speed; }
    void SetSpeed(float speed);
    float lifetime() const { return m_lifetime; }
    void SetLifetime(float seconds);
    float size() const { return m_size; }
    void SetSize(float size);
    float spreadAngle() const { return m_spreadAngle; }
    void SetSpreadAngle(float degrees);
    float gravityModifier() const { return m_gravityModifier; }
    void SetGravityModifier(float modifier);
    const Color& startColor() const { return m_startColor; }
    void SetStartColor(const Color& color) { m_startColor = color; }
    // Over its life a particle's colour goes from the start colour to the end colour, and its size
    // from the start size to the end size (an end size below 0 keeps the start size).
    bool fadesColor() const { return m_fadeColor; }
    void SetEndColor(const Color& color) {
        m_endColor = color;
        m_fadeColor = true;
    }
    float endSize() const { return m_endSize; }
    void SetEndSize(float size) { m_endSize = size; }
    int maxParticles() const { return m_maxParticles; }
    // Clamped to [0, kHardMaxParticles]; extra live particles are dropped.
    void SetMaxParticles(int count);

    // Advances the simulation by dt seconds (the engine calls it each frame with the frame time).
    void Simulate(float dt);

    static void Reflect(TypeBuilder<ParticleEmitter>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SpawnOne();
    bool Accept(float value, bool allowNegative, const char* what) const;

    float m_rate = 10.0f;
    float m_radius = 0.5f;
    float m_speed = 1.0f;
    float m_lifetime = 1.0f;
    float m_size = 0.1f;
    float m_spreadAngle = 25.0f;
    float m_gravityModifier = 0.0f;
    Color m_startColor{};
    Color m_endColor{};
    bool m_fadeColor = false;
    float m_endSize = -1.0f;
    int m_maxParticles = 1000;
    bool m_playOnAwake = true;

    bool m_emitting = false;
    float m_emitDebt = 0;  // fraction of a particle owed to the next frame
    int64_t m_totalEmitted = 0;
    std::vector<Particle> m_particles;
};

}  // namespace engine
