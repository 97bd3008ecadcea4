#pragma once
// A police car on its way to a crime; once within its range it stops and fights. A crime that has
// moved on is followed.
#include "game/incidents/IncidentCarState.h"

namespace Game {

class Crime;
class PoliceCar;

class CarStateGoToTheCrimeLocation : public IncidentCarState {
public:
    const char* stateName() const override { return "CarStateGoToTheCrimeLocation"; }
    // Plans to the crime and stops on the road short of it; false when there is no way.
    bool UpdatePath(const Crime& crime);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<PoliceCar> m_policeCar;
};

}  // namespace Game
