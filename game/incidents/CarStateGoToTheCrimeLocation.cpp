/*
 * Takes a police car to a crime and keeps after it until it is within range. Awake picks the crime
 * and plans the first route through UpdatePath, and Update plans again whenever the car has come
 * to rest too far away. The crime is kept in the police car's target, which the fight state reads
 * when it takes over, so the target stays set across that switch and is cleared when a switch or a
 * route fails.
 */
#include "game/incidents/CarStateGoToTheCrimeLocation.h"

#include <glm/geometric.hpp>

#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/CarStateStopTheFight.h"
#include "game/incidents/Crime.h"
#include "game/incidents/CrimesManager.h"
#include "game/incidents/IncidentHelpers.h"
#include "game/incidents/JobReach.h"
#include "game/incidents/PoliceCar.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarStateGoHome.h"

namespace Game {

void CarStateGoToTheCrimeLocation::Awake() {
    ObjectTrackerExtensions::Track<CarStateGoToTheCrimeLocation>(this);
    m_policeCar = GetComponent<PoliceCar>();
    PoliceCar* police = m_policeCar.Get();
    if (!FindCar() || !police) return;
    CrimesManager* crimes = ObjectTracker::GetAny<CrimesManager>();
    Crime* crime = crimes
                       ? crimes->NextCrimeToStop(car()->position(), JobReach::Of(*car(), police->roadIsland))
                       : nullptr;
    if (crime && UpdatePath(*crime)) {
        police->SetTarget(crime);
        m_isValid = true;
    } else {
        police->SetTarget(nullptr);
    }
}

bool CarStateGoToTheCrimeLocation::UpdatePath(const Crime& crime) {
    Car* c = car();
    if (!c || !c->GoToPoint(crime.transform().position())) return false;
    // Points are cut from the end so the car halts on the road before the crime. The first cut
    // needs more than 1 point and the next two more than 2, so something is left to drive: if each
    // cut succeeds, 5 points become 2, 3 become 2, and 2 become 1.
    if (c->pointsInPath() > 1) c->TryRemovingLastPathPointButDontStop();
    for (int i = 0; i < 2; ++i)
        if (c->pointsInPath() > 2) c->TryRemovingLastPathPointButDontStop();
    return true;
}

void CarStateGoToTheCrimeLocation::OnDestroy() {
    // A state goes on its own while the car stays: its tracker entry goes with it.
    ObjectTrackerExtensions::Untrack<CarStateGoToTheCrimeLocation>(this);
}

void CarStateGoToTheCrimeLocation::Update() {
    PoliceCar* police = m_policeCar.Get();
    Car* c = car();
    if (!police || !c) return;
    if (Crime* crime = police->target.Get()) {
        const engine::Vec3 at = crime->transform().position();
        if (glm::distance(c->position(), at) < police->range()) {
            c->Stop();
            Face(IncidentHelpers::Direction(c->position(), at));
            if (!TrySwitchToState<CarStateStopTheFight>()) {
                police->SetTarget(nullptr);
                TrySwitchToState<CarStateGoHome>();
            }
            return;
        }
        // The car has used up its route and is still out of range, as happens when the crime has
        // run on, so a new route is planned to where the crime is now.
        if (c->isMoving()) return;
        if (!UpdatePath(*crime)) {
            police->SetTarget(nullptr);
            TrySwitchToState<CarStateGoHome>();
        }
        return;
    }
    police->SetTarget(nullptr);
    // The crime has ended before the car got there. Asking for this same state again lets Awake
    // choose the next crime.
    if (!TrySwitchToState<CarStateGoToTheCrimeLocation>()) TrySwitchToState<CarStateGoHome>();
}

}  // namespace Game
