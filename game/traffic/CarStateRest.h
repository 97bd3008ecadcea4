#pragma once
// A service car waiting in its place: every random while it looks for work; a dismissed car drives
// off instead.
#include "game/traffic/CarState.h"

namespace Game {

class CarStateRest : public CarState {
public:
    bool IsValid() const override { return true; }
    const char* stateName() const override { return "CarStateRest"; }
    // Looks for work within a second.
    void SetAlmostReady();
    float timer() const { return m_timer; }

protected:
    void Awake() override;
    void Update() override;

private:
    float m_timer = 0;
    engine::Ref<ServiceCar> m_serviceCar;
};

}  // namespace Game
