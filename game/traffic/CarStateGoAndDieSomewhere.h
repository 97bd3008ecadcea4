#pragma once
// A dismissed service car: it drives to a random dead end of the network and shrinks away just
// before it gets there (or where it stands, when there is no dead end or no way to one).
#include "game/traffic/CarState.h"

namespace Game {

class Car;

class CarStateGoAndDieSomewhere : public CarState {
public:
    static constexpr float m_disappearTime = 1.0f;

    bool IsValid() const override { return true; }
    const char* stateName() const override { return "CarStateGoAndDieSomewhere"; }
    void StartDisappearing();
    bool willBeDestroyed() const { return m_willBeDestroyed; }

protected:
    void Awake() override;
    void Update() override;

private:
    bool m_willBeDestroyed = false;
    engine::Ref<Car> m_car;
};

}  // namespace Game
