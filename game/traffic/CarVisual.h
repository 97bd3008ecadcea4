#pragma once
// Turns a driving car to face its way and shakes its model while it is on a damaged segment.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class Car;

class CarVisual : public engine::Component {
public:
    // Turns the car's body to face the direction at once (a parked car facing out of its place).
    void TurnTo(const engine::Vec3& forward);

    static void Reflect(engine::TypeBuilder<CarVisual>& t);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Transform> m_mainTransform;
    engine::Ref<Car> m_car;
    engine::Ref<engine::Transform> m_visual;
    bool m_shaking = false;
};

}  // namespace Game
