#pragma once
// A service car driving back to its place; at home it pays its coin and rests. A dismissed car
// drives off instead.
#include "game/traffic/CarState.h"

namespace Game {

class Car;
class CarVisual;

class CarStateGoHome : public CarState {
public:
    bool IsValid() const override { return true; }
    const char* stateName() const override { return "CarStateGoHome"; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<Car> m_car;
    engine::Ref<ServiceCar> m_serviceCar;
    engine::Ref<CarVisual> m_visual;
};

}  // namespace Game
