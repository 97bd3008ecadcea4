#pragma once
// A builder truck on its way to a burnt house; there it turns its back to the house and builds.
#include "game/incidents/IncidentCarState.h"

namespace Game {

class BuilderCar;

class CarStateGoToFixBuilding : public IncidentCarState {
public:
    const char* stateName() const override { return "CarStateGoToFixBuilding"; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<BuilderCar> m_builderCar;
};

}  // namespace Game
