/*
 * Carries the car's driving direction over to its transform after each moving frame, and jitters
 * the model separately from the body. The rotation goes to m_mainTransform and the shake to the
 * local position of m_visual, so neither disturbs the other.
 */
#include "game/traffic/CarVisual.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Rng.h"
#include "game/traffic/Car.h"

namespace Game {

namespace {
constexpr float kShake = 0.01f;
}  // namespace

void CarVisual::Reflect(engine::TypeBuilder<CarVisual>& t) {
    t.Field("m_mainTransform", &CarVisual::m_mainTransform)
        .Field("m_car", &CarVisual::m_car)
        .Field("m_visual", &CarVisual::m_visual);
}

void CarVisual::Awake() {
    if (!m_car) m_car = GetComponent<Car>();
    if (!m_mainTransform) m_mainTransform = &transform();
}

void CarVisual::TurnTo(const engine::Vec3& f) {
    engine::Transform* main = m_mainTransform.Get();
    if (!main) return;
    const float horizontal = std::sqrt(f.x * f.x + f.z * f.z);
    // A zero vector has no direction, so the last rotation is kept.
    if (horizontal > 0.00001f || std::abs(f.y) > 0.00001f) {
        const float yaw = std::atan2(f.x, f.z);
        // A positive turn about x tips the nose down, hence the minus: (0, 1, 1) gives a pitch of
        // -45 degrees and the car points uphill. Pitch is applied before yaw, so it stays about
        // the car's own side axis.
        const float pitch = -std::atan2(f.y, horizontal);
        main->SetRotation(glm::angleAxis(yaw, engine::Vec3(0, 1, 0)) *
                          glm::angleAxis(pitch, engine::Vec3(1, 0, 0)));
    }
}

void CarVisual::LateUpdate() {
    const Car* car = m_car.Get();
    if (!car || !car->isMoving()) return;
    TurnTo(car->forwardDirection);
    engine::Transform* model = m_visual.Get();
    if (!model) return;
    if (car->badRoad) {
        model->SetLocalPosition(
            {engine::Random::Range(-kShake, kShake), 0, engine::Random::Range(-kShake, kShake)});
        m_shaking = true;
    } else if (m_shaking) {
        // Shaking is an offset around the local origin, so going back to zero removes it; the flag
        // makes this happen once rather than every frame.
        model->SetLocalPosition(engine::Vec3(0));
        m_shaking = false;
    }
}

}  // namespace Game
