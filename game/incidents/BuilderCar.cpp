#include "game/incidents/BuilderCar.h"

#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/CarStateGoToFixBuilding.h"
#include "game/incidents/CarStateGoToFixRoad.h"
#include "game/incidents/DamagedRoad.h"
#include "game/incidents/IncidentHelpers.h"
#include "game/incidents/WaterStreamEffect.h"
#include "game/traffic/CarState.h"

namespace Game {

void BuilderCar::Reflect(engine::TypeBuilder<BuilderCar>& t) {
    t.Base<ServiceCar>()
        .Field("m_randomBuildTime", &BuilderCar::m_randomBuildTime)
        .Field("m_maxBuildingsPerMission", &BuilderCar::m_maxBuildingsPerMission)
        .Field("m_waterStream", &BuilderCar::m_waterStream)
        .Field("m_range", &BuilderCar::m_range);
}

void BuilderCar::Awake() {
    ServiceCar::Awake();
    ObjectTrackerExtensions::Track<BuilderCar>(this);
    waterLeft = m_maxBuildingsPerMission;
}

// A truck that goes away (its building sold, the scene closing) lets go of its jobs.
void BuilderCar::OnDestroy() {
    SetTarget(nullptr);
    SetRoadTarget(nullptr);
}

bool BuilderCar::TryDoingSomethingUseful() {
    CarState* current = state();
    if (!current) return false;
    // Roads first.
    return current->TrySwitchToState<CarStateGoToFixRoad>() ||
           current->TrySwitchToState<CarStateGoToFixBuilding>();
}

void BuilderCar::OnReturnedToParking() {
    waterLeft = m_maxBuildingsPerMission;
    OnMoneyDelivered();
}

void BuilderCar::SetTarget(BurningHouseLogic* house) {
    BurningHouseLogic* old = target.Get();
    if (old == house && target.IsSet() == (house != nullptr)) return;
    if (old) old->ChangeBuildersAssigned(-1);
    target = house;
    if (house) house->ChangeBuildersAssigned(+1);
}

void BuilderCar::SetRoadTarget(DamagedRoad* road) {
    DamagedRoad* old = roadTarget.Get();
    if (old == road && roadTarget.IsSet() == (road != nullptr)) return;
    if (old) old->ChangeCarsAssigned(-1);
    roadTarget = road;
    if (road) road->ChangeCarsAssigned(+1);
}

float BuilderCar::TimeToBuild() const {
    return IncidentHelpers::RandomIn(m_randomBuildTime);
}

WaterStreamEffect* BuilderCar::waterStream() const {
    return m_waterStream.Get();
}

}  // namespace Game
