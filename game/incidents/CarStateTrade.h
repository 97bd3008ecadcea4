#pragma once
// A delivery van at the house: it hands the goods over, waits a moment, earns a small coin and
// drives home.
#include "game/traffic/CarState.h"

namespace Game {

class DeliveryCar;

class CarStateTrade : public CarState {
public:
    bool IsValid() const override { return true; }
    const char* stateName() const override { return "CarStateTrade"; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<DeliveryCar> m_deliveryCar;
    float m_timer = 0;
};

}  // namespace Game
