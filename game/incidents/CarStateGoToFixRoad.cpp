/*
 * Drives a builder truck to a damaged road segment and hands it over to the repair state. Awake
 * asks the roads manager for the next road within reach and marks the state valid once a route to
 * it is found. From then on the builder's roadTarget is the shared record of the job: Update reads
 * it each frame to decide between driving on, repairing, looking for other work and going home.
 */
#include "game/incidents/CarStateGoToFixRoad.h"

#include <glm/geometric.hpp>

#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/BuilderCar.h"
#include "game/incidents/CarStateFixTheRoad.h"
#include "game/incidents/DamagedRoad.h"
#include "game/incidents/DamagedRoadsManager.h"
#include "game/incidents/JobReach.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarStateGoHome.h"
#include "game/traffic/Crossroad.h"

namespace Game {

void CarStateGoToFixRoad::Awake() {
    ObjectTrackerExtensions::Track<CarStateGoToFixRoad>(this);
    m_builderCar = GetComponent<BuilderCar>();
    BuilderCar* builder = m_builderCar.Get();
    // A truck without water leaves here with its road target untouched; the branches below set or
    // clear it.
    if (!FindCar() || !builder || builder->waterLeft <= 0) return;
    DamagedRoadsManager* roads = ObjectTracker::GetAny<DamagedRoadsManager>();
    DamagedRoad* road =
        roads ? roads->NextRoadToFix(car()->position(), JobReach::Of(*car(), builder->roadIsland)) : nullptr;
    if (road && road->from() && car()->GoToPoint(road->from())) {
        builder->SetRoadTarget(road);
        m_isValid = true;
    } else {
        builder->SetRoadTarget(nullptr);
    }
}

void CarStateGoToFixRoad::OnDestroy() {
    // A state goes on its own while the car stays: its tracker entry goes with it.
    ObjectTrackerExtensions::Untrack<CarStateGoToFixRoad>(this);
}

void CarStateGoToFixRoad::Update() {
    BuilderCar* builder = m_builderCar.Get();
    Car* c = car();
    if (!builder || !c) return;
    if (DamagedRoad* road = builder->roadTarget.Get()) {
        if (builder->range() > 0) {
            const Crossroad* from = road->from();
            const Crossroad* to = road->to();
            const engine::Vec3 p = c->position();
            // Either end of the segment will do: the route aims at from(), but the truck may pass
            // within range of to() first. With a range of 0 this check is skipped and the truck
            // drives its route to the end.
            if ((from && glm::distance(p, from->position()) < builder->range()) ||
                (to && glm::distance(p, to->position()) < builder->range()))
                c->Stop();
        }
        if (c->isMoving()) return;
        if (!TrySwitchToState<CarStateFixTheRoad>()) {
            builder->SetRoadTarget(nullptr);
            TrySwitchToState<CarStateGoHome>();
        }
        return;
    }
    // The target went away during the drive, so the truck looks for other work before giving up
    // and heading home.
    builder->SetRoadTarget(nullptr);
    if (!builder->TryDoingSomethingUseful()) TrySwitchToState<CarStateGoHome>();
}

}  // namespace Game
