/*
 * Starts the repair of a damaged road segment and keeps the truck turned towards the moving repair
 * marker until the segment is done. The state has no timer of its own: DamagedRoad gets the build
 * time, and the builder's roadTarget coming up empty is what ends the wait. Then the truck earns
 * its coin and looks for more work or goes home.
 */
#include "game/incidents/CarStateFixTheRoad.h"

#include <glm/geometric.hpp>

#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/BuilderCar.h"
#include "game/incidents/DamagedRoad.h"
#include "game/incidents/IncidentHelpers.h"
#include "game/incidents/IncidentValues.h"
#include "game/incidents/WaterStreamEffect.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarStateGoHome.h"
#include "game/traffic/Crossroad.h"

namespace Game {

void CarStateFixTheRoad::Awake() {
    ObjectTrackerExtensions::Track<CarStateFixTheRoad>(this);
    m_builderCar = GetComponent<BuilderCar>();
    BuilderCar* builder = m_builderCar.Get();
    DamagedRoad* road = builder ? builder->roadTarget.Get() : nullptr;
    if (!FindCar() || !road || !road->from() || !road->to()) return;
    builder->waterLeft -= 1;
    const engine::Vec3 p = car()->position();
    // The end nearer to the car: at 4 from to() and 6 from from(), the repair starts at to().
    // Equal distances give from().
    Crossroad* start = glm::distance(p, road->to()->position()) < glm::distance(p, road->from()->position())
                           ? road->to()
                           : road->from();
    road->Fix(start, builder->TimeToBuild());
    m_aim = road->repairMarker();
    if (WaterStreamEffect* stream = builder->waterStream()) stream->SetStreamTarget(m_aim.Get());
    m_isValid = true;
}

void CarStateFixTheRoad::OnDestroy() {
    ObjectTrackerExtensions::Untrack<CarStateFixTheRoad>(this);
    // A state that failed in Awake has not aimed the spray, so it has nothing to release.
    if (!m_isValid) return;
    if (BuilderCar* builder = m_builderCar.Get())
        if (WaterStreamEffect* stream = builder->waterStream()) stream->ReleaseTarget(m_aim.Get());
}

void CarStateFixTheRoad::Update() {
    BuilderCar* builder = m_builderCar.Get();
    Car* c = car();
    if (!builder || !c) return;
    // While the segment is there the truck only turns; without a marker it just waits.
    if (DamagedRoad* road = builder->roadTarget.Get()) {
        if (engine::Transform* marker = road->repairMarker())
            Face(IncidentHelpers::Direction(marker->position(), c->position()));
        return;
    }
    if (WaterStreamEffect* stream = builder->waterStream()) stream->ReleaseTarget(m_aim.Get());
    builder->OnMoneyEarned(IncidentValues::SmallCoin(builder->buildingType));
    // Cleared before the builder picks its next job, so that choice does not start from the
    // finished road.
    builder->SetRoadTarget(nullptr);
    if (!builder->TryDoingSomethingUseful()) TrySwitchToState<CarStateGoHome>();
}

}  // namespace Game
