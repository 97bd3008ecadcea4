#pragma once
// A fire engine on its way to a burning house; there it sprays.
#include "game/incidents/IncidentCarState.h"

namespace Game {

class FirefighterCar;

class CarStateGoToTheFire : public IncidentCarState {
public:
    const char* stateName() const override { return "CarStateGoToTheFire"; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<FirefighterCar> m_firefighterCar;
};

}  // namespace Game
