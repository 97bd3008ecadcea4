#pragma once
// What the states of the builder trucks, fire engines and police cars share: the car found when
// the state is made, the outcome of the set-up, and turning the car on the spot.
#include "game/traffic/CarState.h"

namespace Game {

class Car;
class CarVisual;

class IncidentCarState : public CarState {
public:
    bool IsValid() const override { return m_isValid; }

protected:
    // Finds the car and its visual on the object; false without a car.
    bool FindCar();
    // The car faces the direction at once.
    void Face(const engine::Vec3& direction);
    Car* car() const;

    bool m_isValid = false;
    engine::Ref<Car> m_car;
    engine::Ref<CarVisual> m_visual;
};

}  // namespace Game
