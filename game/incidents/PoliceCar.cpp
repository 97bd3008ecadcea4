/*
 * Sends a police car after crimes and keeps the count of cars assigned to each crime in step with
 * its target. TryDoingSomethingUseful first checks that a reachable crime exists and only then
 * asks the current state to switch. Changes of target have to go through SetTarget, since writing
 * the field directly would leave the counts wrong.
 */
#include "game/incidents/PoliceCar.h"

#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/CarStateGoToTheCrimeLocation.h"
#include "game/incidents/Crime.h"
#include "game/incidents/CrimesManager.h"
#include "game/incidents/FeedbackEffect.h"
#include "game/incidents/IncidentHelpers.h"
#include "game/incidents/JobReach.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarState.h"

namespace Game {

void PoliceCar::Reflect(engine::TypeBuilder<PoliceCar>& t) {
    t.Base<ServiceCar>()
        .Field("m_range", &PoliceCar::m_range)
        .Field("m_timeToStopTheCrime", &PoliceCar::m_timeToStopTheCrime)
        .Field("m_stopCrimeFeedback", &PoliceCar::m_stopCrimeFeedback);
}

void PoliceCar::Awake() {
    ServiceCar::Awake();
    ObjectTrackerExtensions::Track<PoliceCar>(this);
}

// Gives back this car's place in its crime's count, which would otherwise stay one too high.
void PoliceCar::OnDestroy() {
    SetTarget(nullptr);
}

bool PoliceCar::TryDoingSomethingUseful() {
    CarState* current = state();
    if (!current) return false;
    // With no crime to go to, the state would give up in its set-up (dropping the target as here),
    // so it is not made at all.
    if (const Car* car = GetComponent<Car>(); car && current->CanSwitch()) {
        CrimesManager* crimes = ObjectTracker::GetAny<CrimesManager>();
        if (!crimes || !crimes->NextCrimeToStop(car->position(), JobReach::Of(*car, roadIsland))) {
            SetTarget(nullptr);
            return false;
        }
    }
    return current->TrySwitchToState<CarStateGoToTheCrimeLocation>();
}

void PoliceCar::SetTarget(Crime* crime) {
    Crime* old = target.Get();
    // The second test matters when the target crime is gone: Get gives null while the reference
    // may still be set, and clearing it must go on.
    if (old == crime && target.IsSet() == (crime != nullptr)) return;
    // Going from one crime to another takes one from the first and adds one to the second.
    if (old) old->ChangePoliceCarsAssigned(-1);
    target = crime;
    if (crime) crime->ChangePoliceCarsAssigned(+1);
}

float PoliceCar::TimeToStopTheCrime() const {
    return IncidentHelpers::RandomIn(m_timeToStopTheCrime);
}

void PoliceCar::PlayStopCrimeFeedback() {
    if (FeedbackEffect* feedback = m_stopCrimeFeedback.Get()) feedback->Play();
}

}  // namespace Game
