#pragma once
// A builder truck on its way to a damaged road segment; there it repairs it.
#include "game/incidents/IncidentCarState.h"

namespace Game {

class BuilderCar;

class CarStateGoToFixRoad : public IncidentCarState {
public:
    const char* stateName() const override { return "CarStateGoToFixRoad"; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<BuilderCar> m_builderCar;
};

}  // namespace Game
