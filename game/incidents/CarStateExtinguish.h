#pragma once
// A fire engine spraying a burning house until the fire is out.
#include "game/incidents/IncidentCarState.h"

namespace Game {

class BurningHouseLogic;
class FirefighterCar;

class CarStateExtinguish : public IncidentCarState {
public:
    const char* stateName() const override { return "CarStateExtinguish"; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Stops spraying the house (once).
    void Release();

    engine::Ref<FirefighterCar> m_firefighterCar;
    engine::Ref<BurningHouseLogic> m_sprayed;
    engine::Ref<engine::Transform> m_aim;
    bool m_spraying = false;
};

}  // namespace Game
