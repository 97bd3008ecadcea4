#pragma once
// What a house shows of its fire: flames that grow with the fire level and die down when it is out
// (with a hiss), and smoke over the ruin while the house is burnt. It follows the fire and changes
// nothing in it; the house's fire logic ticks it while it animates.
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class ParticleEmitter;
}

namespace Game {

class BurningEffect;
class HouseSlot;

class BurningVisuals : public engine::Component {
public:
    void SetFireLevel(int value, int maxValue);
    // Smoke over the ruin.
    void SetBurnt(bool burnt);
    bool isAnimating() const { return m_phase != Phase::Idle; }
    void Tick(float dt);

    int fireLevel() const { return m_fireLevel; }
    float intensity() const { return m_visualEffectIntensity; }
    float destinationIntensity() const { return m_destinationVisualEffectIntensity; }
    bool effectActive() const;

    static void Reflect(engine::TypeBuilder<BurningVisuals>& t);

protected:
    void Awake() override;

private:
    enum class Phase { Idle, FirstFrame, Moving, Lingering };
    void Apply();

    engine::Ref<BurningEffect> m_burning;
    std::string m_fireStoppedSound;
    engine::Ref<engine::ParticleEmitter> m_smoke;
    float m_minVisualIntensity = 0.3f;
    float m_maxVisualIntensity = 1;
    float m_fireIncreaseSpeed = 0.5f;

    int m_fireLevel = 0;
    float m_visualEffectIntensity = 0;
    float m_destinationVisualEffectIntensity = 0;
    float m_fireSize = 1;

    engine::Ref<HouseSlot> m_houseSlot;
    Phase m_phase = Phase::Idle;
    float m_lingerLeft = 0;
};

}  // namespace Game
