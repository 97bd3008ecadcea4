/*
 * Finds a burnt house for a builder truck, drives there and hands over to CarStateBuild. The
 * search is done once, in Awake, and the state is valid only with a house and a route to it.
 * Update then watches the target: if the house is gone or already rebuilt, it makes a new state of
 * this same kind, which searches afresh, and goes home when that fails.
 */
#include "game/incidents/CarStateGoToFixBuilding.h"

#include <glm/geometric.hpp>

#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/BuilderCar.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/CarStateBuild.h"
#include "game/incidents/FiresManager.h"
#include "game/incidents/IncidentHelpers.h"
#include "game/incidents/JobReach.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarStateGoHome.h"

namespace Game {

void CarStateGoToFixBuilding::Awake() {
    ObjectTrackerExtensions::Track<CarStateGoToFixBuilding>(this);
    m_builderCar = GetComponent<BuilderCar>();
    BuilderCar* builder = m_builderCar.Get();
    if (!FindCar() || !builder || builder->waterLeft <= 0) return;
    FiresManager* fires = ObjectTracker::GetAny<FiresManager>();
    BurningHouseLogic* house =
        fires ? fires->NextHouseToRebuild(car()->position(), JobReach::Of(*car(), builder->roadIsland))
              : nullptr;
    // The house becomes the target only once the car has a route. Otherwise the target is cleared,
    // so the truck does not keep hold of a house it will not visit.
    if (house && car()->GetCloseToThePoint(house->housePosition())) {
        builder->SetTarget(house);
        m_isValid = true;
    } else {
        builder->SetTarget(nullptr);
    }
}

void CarStateGoToFixBuilding::OnDestroy() {
    // A state goes on its own while the car stays: its tracker entry goes with it.
    ObjectTrackerExtensions::Untrack<CarStateGoToFixBuilding>(this);
}

void CarStateGoToFixBuilding::Update() {
    BuilderCar* builder = m_builderCar.Get();
    Car* c = car();
    if (!builder || !c) return;
    BurningHouseLogic* house = builder->target.Get();
    if (house && house->isBurnt()) {
        const engine::Vec3 at = house->housePosition();
        // With a range above 0 the car stops as soon as it is closer than that; with 0 it drives
        // its route to the end. Either way the work waits until the car no longer moves.
        if (builder->range() > 0 && glm::distance(c->position(), at) < builder->range()) c->Stop();
        if (c->isMoving()) return;
        Face(IncidentHelpers::Direction(at, c->position()));
        // When building cannot start, the house is given up before going home, so it does not stay
        // this truck's target.
        if (!TrySwitchToState<CarStateBuild>()) {
            builder->SetTarget(nullptr);
            TrySwitchToState<CarStateGoHome>();
        }
        return;
    }
    builder->SetTarget(nullptr);
    if (!TrySwitchToState<CarStateGoToFixBuilding>()) TrySwitchToState<CarStateGoHome>();
}

}  // namespace Game
