/*
 * Holds a crime in place for the length of the fight, then ends it for a coin and sends the police
 * car on. Awake takes the crime from the police car's target and raises its count of cars reached,
 * which stops the crime's own Update. OnDestroy lowers that count again if the fight was cut
 * short.
 */
#include "game/incidents/CarStateStopTheFight.h"

#include "engine/core/Engine.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/CarStateGoToTheCrimeLocation.h"
#include "game/incidents/Crime.h"
#include "game/incidents/IncidentValues.h"
#include "game/incidents/PoliceCar.h"
#include "game/traffic/CarStateGoHome.h"

namespace Game {

void CarStateStopTheFight::Awake() {
    ObjectTrackerExtensions::Track<CarStateStopTheFight>(this);
    m_policeCar = GetComponent<PoliceCar>();
    PoliceCar* police = m_policeCar.Get();
    Crime* crime = police ? police->target.Get() : nullptr;
    if (!FindCar() || !crime) return;
    m_timer = police->TimeToStopTheCrime();
    crime->ChangePoliceCarsReached(+1);
    // Remembers which crime was counted, so OnDestroy takes back exactly that one even if the
    // police car's target has changed since.
    m_reached = crime;
    m_isValid = true;
    police->PlayStopCrimeFeedback();
}

// A police car that goes before the fight is over no longer holds the crime.
void CarStateStopTheFight::OnDestroy() {
    ObjectTrackerExtensions::Untrack<CarStateStopTheFight>(this);
    if (Crime* crime = m_reached.Get()) crime->ChangePoliceCarsReached(-1);
    m_reached.Reset();
}

void CarStateStopTheFight::Update() {
    PoliceCar* police = m_policeCar.Get();
    if (!police) return;
    if (Crime* crime = police->target.Get()) {
        m_timer -= engine::Engine::Get().deltaTime();
        if (m_timer > 0) return;
        // Dropped before the crime is stopped, so OnDestroy finds nothing to take back and a won
        // fight doesn't lower the count.
        m_reached.Reset();
        crime->StopByThePolice(IncidentValues::BigCoin(police->buildingType));
    }
    GoToTheNextCrime();
}

void CarStateStopTheFight::GoToTheNextCrime() {
    if (!TrySwitchToState<CarStateGoToTheCrimeLocation>()) TrySwitchToState<CarStateGoHome>();
}

}  // namespace Game
