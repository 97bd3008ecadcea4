#pragma once
// A car that patrols instead of taking jobs: after a rest in its place it drives to a random
// crossroad, comes back and rests again.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class Car;
class CarVisual;
class ServiceCar;

class PatrolCar : public engine::Component {
public:
    enum class Mode { Patrol = 0, Return = 1, Rest = 2 };

    // In the rest, leaves within a second.
    void SetAlmostReady();
    // Plans to a random crossroad; false (with a log line) when the city has none.
    bool GoSomewhere();
    Mode mode() const { return m_mode; }

    static void Reflect(engine::TypeBuilder<PatrolCar>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    float RandomWait() const;

    engine::Ref<Car> m_car;
    engine::Ref<ServiceCar> m_parkingInfo;
    engine::Ref<CarVisual> m_visual;
    engine::Vec2 m_randomWaitTimeInterval{5, 10};
    float m_timer = 0;
    Mode m_mode = Mode::Rest;
};

}  // namespace Game
