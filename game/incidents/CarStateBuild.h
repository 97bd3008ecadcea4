#pragma once
// A builder truck rebuilding a burnt house for a while; a rebuilt house earns it a small coin.
#include "game/incidents/IncidentCarState.h"

namespace Game {

class BuilderCar;

class CarStateBuild : public IncidentCarState {
public:
    const char* stateName() const override { return "CarStateBuild"; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<BuilderCar> m_builderCar;
    float m_timer = 0;
    engine::Ref<engine::Transform> m_aim;
};

}  // namespace Game
