/*
 * Keeps a builder truck at its burnt house until a timer runs out, then rebuilds the house, earns
 * the coin and moves on to the next burnt house or home. Awake takes the house from the builder's
 * target and marks the state valid only once car and house are found and the spray is aimed;
 * OnDestroy relies on that mark.
 */
#include "game/incidents/CarStateBuild.h"

#include "engine/core/Engine.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/BuilderCar.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/CarStateGoToFixBuilding.h"
#include "game/incidents/IncidentValues.h"
#include "game/incidents/WaterStreamEffect.h"
#include "game/traffic/CarStateGoHome.h"

namespace Game {

void CarStateBuild::Awake() {
    ObjectTrackerExtensions::Track<CarStateBuild>(this);
    m_builderCar = GetComponent<BuilderCar>();
    BuilderCar* builder = m_builderCar.Get();
    BurningHouseLogic* house = builder ? builder->target.Get() : nullptr;
    if (!FindCar() || !house) return;
    // Spent on arrival, whether or not the rebuilding succeeds. CarStateGoToFixBuilding turns down
    // a truck with none left, so this limits the jobs of a trip.
    builder->waterLeft -= 1;
    m_aim = &house->transform();
    if (WaterStreamEffect* stream = builder->waterStream()) stream->SetStreamTarget(m_aim.Get());
    m_timer = builder->TimeToBuild();
    m_isValid = true;
}

void CarStateBuild::OnDestroy() {
    ObjectTrackerExtensions::Untrack<CarStateBuild>(this);
    // The spray stops with the state, unless another state aims it elsewhere by now.
    if (!m_isValid) return;
    if (BuilderCar* builder = m_builderCar.Get())
        if (WaterStreamEffect* stream = builder->waterStream()) stream->ReleaseTarget(m_aim.Get());
}

void CarStateBuild::Update() {
    BuilderCar* builder = m_builderCar.Get();
    if (!builder) return;
    m_timer -= engine::Engine::Get().deltaTime();
    BurningHouseLogic* house = builder->target.Get();
    // The wait ends early when the house is gone or no longer burnt. Rebuild then returns false or
    // is not called, and no coin is earned.
    if (house && house->isBurnt() && m_timer > 0) return;
    if (WaterStreamEffect* stream = builder->waterStream()) stream->ReleaseTarget(m_aim.Get());
    if (house && house->Rebuild()) builder->OnMoneyEarned(IncidentValues::SmallCoin(builder->buildingType));
    // Given up before the switch, so the next state starts its search without the old house.
    builder->SetTarget(nullptr);
    if (!TrySwitchToState<CarStateGoToFixBuilding>()) TrySwitchToState<CarStateGoHome>();
}

}  // namespace Game
