/*
 * Brings a fire engine to a burning house and passes it to the extinguishing state. Awake chooses
 * a fire within reach and stores it as the engine's target once a way there exists. Update
 * rechecks that house each frame, since the fire may end during the drive, and either lets the
 * engine arrive or has it choose again.
 */
#include "game/incidents/CarStateGoToTheFire.h"

#include <glm/geometric.hpp>

#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/CarStateExtinguish.h"
#include "game/incidents/FirefighterCar.h"
#include "game/incidents/FiresManager.h"
#include "game/incidents/IncidentHelpers.h"
#include "game/incidents/JobReach.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarStateGoHome.h"

namespace Game {

void CarStateGoToTheFire::Awake() {
    ObjectTrackerExtensions::Track<CarStateGoToTheFire>(this);
    m_firefighterCar = GetComponent<FirefighterCar>();
    FirefighterCar* engineCar = m_firefighterCar.Get();
    if (!FindCar() || !engineCar || engineCar->waterLeft <= 0) return;
    FiresManager* fires = ObjectTracker::GetAny<FiresManager>();
    BurningHouseLogic* house =
        fires ? fires->NextFireToExtinguish(car()->position(), JobReach::Of(*car(), engineCar->roadIsland))
              : nullptr;
    // The route leads close to the house and not onto it. The target is set after the route
    // succeeds, so a house that can't be reached isn't taken.
    if (house && car()->GetCloseToThePoint(house->housePosition())) {
        engineCar->SetTarget(house);
        m_isValid = true;
    } else {
        engineCar->SetTarget(nullptr);
    }
}

void CarStateGoToTheFire::OnDestroy() {
    // A state goes on its own while the car stays: its tracker entry goes with it.
    ObjectTrackerExtensions::Untrack<CarStateGoToTheFire>(this);
}

void CarStateGoToTheFire::Update() {
    FirefighterCar* engineCar = m_firefighterCar.Get();
    Car* c = car();
    if (!engineCar || !c) return;
    BurningHouseLogic* house = engineCar->target.Get();
    // A house can outlive its fire, so a target that still exists isn't enough: it must also be
    // burning, else the engine looks for another one.
    if (house && house->isBurning()) {
        const engine::Vec3 at = house->housePosition();
        if (engineCar->range() > 0 && glm::distance(c->position(), at) < engineCar->range()) {
            c->Stop();
            Face(IncidentHelpers::Direction(c->position(), at));
        }
        // Spraying is tried wherever the engine comes to rest, even when its route ended outside
        // the range.
        if (c->isMoving()) return;
        if (!TrySwitchToState<CarStateExtinguish>()) {
            engineCar->SetTarget(nullptr);
            TrySwitchToState<CarStateGoHome>();
        }
        return;
    }
    engineCar->SetTarget(nullptr);
    if (!TrySwitchToState<CarStateGoToTheFire>()) TrySwitchToState<CarStateGoHome>();
}

}  // namespace Game
