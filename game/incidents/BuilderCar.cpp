/*
 * Chooses a builder truck's next job and keeps the assignment counts of its targets right.
 * TryDoingSomethingUseful tries a road first and then a house, asking the managers beforehand
 * whether there is work, so that states bound to fail are not created. SetTarget and SetRoadTarget
 * are the places where the counts change, so targets should be set through them rather than by
 * writing the public fields.
 */
#include "game/incidents/BuilderCar.h"

#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/CarStateGoToFixBuilding.h"
#include "game/incidents/CarStateGoToFixRoad.h"
#include "game/incidents/DamagedRoad.h"
#include "game/incidents/DamagedRoadsManager.h"
#include "game/incidents/FiresManager.h"
#include "game/incidents/IncidentHelpers.h"
#include "game/incidents/JobReach.h"
#include "game/incidents/WaterStreamEffect.h"
#include "game/traffic/Car.h"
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
    // Despite its name, this counts jobs; it is filled here and again at each return to parking.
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
    // Roads first. With nothing to mend, a state would give up in its set-up (dropping the target as
    // here), so it is not made at all.
    const Car* car = GetComponent<Car>();
    // Only when these basic conditions hold are the managers asked. Otherwise road and house stay
    // true, and TrySwitchToState alone decides.
    const bool sure = car && waterLeft > 0 && current->CanSwitch();
    bool road = true, house = true;
    if (sure) {
        DamagedRoadsManager* roads = ObjectTracker::GetAny<DamagedRoadsManager>();
        road = roads && roads->NextRoadToFix(car->position(), JobReach::Of(*car, roadIsland));
        if (!road) SetRoadTarget(nullptr);
    }
    // A failed switch to the road job falls through to the houses.
    if (road && current->TrySwitchToState<CarStateGoToFixRoad>()) return true;
    if (sure) {
        FiresManager* fires = ObjectTracker::GetAny<FiresManager>();
        house = fires && fires->NextHouseToRebuild(car->position(), JobReach::Of(*car, roadIsland));
        if (!house) SetTarget(nullptr);
    }
    return house && current->TrySwitchToState<CarStateGoToFixBuilding>();
}

void BuilderCar::OnReturnedToParking() {
    waterLeft = m_maxBuildingsPerMission;
    OnMoneyDelivered();
}

void BuilderCar::SetTarget(BurningHouseLogic* house) {
    BurningHouseLogic* old = target.Get();
    // A reference can still be set although its house is gone: Get then gives null while IsSet is
    // true. The second test lets SetTarget(nullptr) clear such a reference instead of returning
    // early.
    if (old == house && target.IsSet() == (house != nullptr)) return;
    // Moving from one house to another takes 1 from the old count and adds 1 to the new. Setting
    // the same house again returns above, so it is not counted twice.
    if (old) old->ChangeBuildersAssigned(-1);
    target = house;
    if (house) house->ChangeBuildersAssigned(+1);
}

void BuilderCar::SetRoadTarget(DamagedRoad* road) {
    DamagedRoad* old = roadTarget.Get();
    // The same rule as in SetTarget: a reference to a destroyed segment does not count as already
    // cleared.
    if (old == road && roadTarget.IsSet() == (road != nullptr)) return;
    if (old) old->ChangeCarsAssigned(-1);
    roadTarget = road;
    if (road) road->ChangeCarsAssigned(+1);
}

float BuilderCar::TimeToBuild() const {
    // Drawn anew on each call, so a caller that needs one fixed duration must keep the result.
    return IncidentHelpers::RandomIn(m_randomBuildTime);
}

WaterStreamEffect* BuilderCar::waterStream() const {
    return m_waterStream.Get();
}

}  // namespace Game
