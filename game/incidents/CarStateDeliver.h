#pragma once
// A delivery van on its way to a house; there it trades.
#include "game/traffic/CarState.h"

namespace Game {

class Car;
class DeliveryCar;

class CarStateDeliver : public CarState {
public:
    bool IsValid() const override { return m_isValid; }
    const char* stateName() const override { return "CarStateDeliver"; }

protected:
    void Awake() override;
    void Update() override;

private:
    bool m_isValid = false;
    engine::Ref<Car> m_car;
    engine::Ref<DeliveryCar> m_deliveryCar;
};

}  // namespace Game
