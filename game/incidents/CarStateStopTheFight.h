#pragma once
// A police car at a crime: the crime freezes, and after the fight it is stopped and leaves a coin.
#include "game/incidents/IncidentCarState.h"

namespace Game {

class Crime;
class PoliceCar;

class CarStateStopTheFight : public IncidentCarState {
public:
    const char* stateName() const override { return "CarStateStopTheFight"; }
    // On to the next crime, else home.
    void GoToTheNextCrime();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<PoliceCar> m_policeCar;
    engine::Ref<Crime> m_reached;
    float m_timer = 0;
};

}  // namespace Game
