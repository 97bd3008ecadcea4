#pragma once
// The flames of one burning house: particles whose amount and spread follow the fire's size and
// intensity, and a flame model that grows with them.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class ParticleEmitter;
}

namespace Game {

class BurningEffect : public engine::Component {
public:
    void SetSize(float size) { m_size = size; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    float size() const { return m_size; }
    float intensity() const { return m_intensity; }

    static void Reflect(engine::TypeBuilder<BurningEffect>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    float m_size = 1;
    float m_intensity = 1;
    engine::Ref<engine::ParticleEmitter> m_particleSystem;
    float m_emissionPerSquare = 50;
    float m_radiusPerSize = 0.2f;
    engine::Ref<engine::Transform> m_flames;

    float m_appliedRate = -1;
    float m_appliedRadius = -1;
    float m_appliedFlames = -1;
};

}  // namespace Game
