#pragma once
// A builder truck repairing a damaged segment: the damage retracts from the end nearer to it, the
// spray following the repair; a repaired segment earns it a small coin.
#include "game/incidents/IncidentCarState.h"

namespace Game {

class BuilderCar;

class CarStateFixTheRoad : public IncidentCarState {
public:
    const char* stateName() const override { return "CarStateFixTheRoad"; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<BuilderCar> m_builderCar;
    engine::Ref<engine::Transform> m_aim;
};

}  // namespace Game
