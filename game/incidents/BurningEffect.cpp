/*
 * Places a fire on top of its parent and carries its size and intensity over to the particles and
 * the flame model. The setters only store values; Update works out the results and passes on those
 * that changed.
 */
#include "game/incidents/BurningEffect.h"

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/ParticleEmitter.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/TransformExtensions.h"

namespace Game {

void BurningEffect::Reflect(engine::TypeBuilder<BurningEffect>& t) {
    t.Field("m_size", &BurningEffect::m_size)
        .Field("m_intensity", &BurningEffect::m_intensity)
        .Field("m_particleSystem", &BurningEffect::m_particleSystem)
        .Field("m_emissionPerSquare", &BurningEffect::m_emissionPerSquare)
        .Field("m_radiusPerSize", &BurningEffect::m_radiusPerSize)
        .Field("m_flames", &BurningEffect::m_flames);
}

void BurningEffect::Awake() {
    ObjectTrackerExtensions::Track<BurningEffect>(this);
    // Done once, on waking; a fire without a parent stays where it was placed.
    if (engine::Transform* parent = transform().parent())
        transform().SetPosition(TransformExtensions::GetTopPointOfBoundingBoxMesh(*parent, &transform()));
}

void BurningEffect::Update() {
    if (engine::ParticleEmitter* particles = m_particleSystem.Get()) {
        // The rate follows the area of a circle, so doubling the size gives four times the
        // particles. Size 1, intensity 0.5 and 50 per square give about 78.5.
        const float rate = glm::pi<float>() * m_size * m_size * m_intensity * m_emissionPerSquare;
        const float radius = m_size * m_radiusPerSize;
        // The applied values start at -1, which ordinary non-negative settings cannot produce, so
        // the first Update sets everything.
        if (rate != m_appliedRate) {
            particles->SetRate(rate);
            m_appliedRate = rate;
        }
        if (radius != m_appliedRadius) {
            particles->SetRadius(radius);
            m_appliedRadius = radius;
        }
    }
    if (engine::Transform* flames = m_flames.Get()) {
        // Unlike the particle radius, the model also shrinks with intensity, down to nothing at 0.
        const float scale = m_size * m_intensity;
        if (scale != m_appliedFlames) {
            flames->SetLocalScale(engine::Vec3(scale));
            m_appliedFlames = scale;
        }
    }
}

}  // namespace Game
