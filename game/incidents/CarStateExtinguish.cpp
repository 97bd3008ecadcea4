/*
 * Holds a fire engine at its house and counts it among the cars spraying there, which makes the
 * house's own timer lower the fire. Awake registers the engine and Release takes it off again,
 * whichever way the state ends. Once the house no longer burns, Update looks for another fire and
 * otherwise sends the engine home.
 */
#include "game/incidents/CarStateExtinguish.h"

#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/CarStateGoToTheFire.h"
#include "game/incidents/FirefighterCar.h"
#include "game/incidents/WaterStreamEffect.h"
#include "game/traffic/CarStateGoHome.h"

namespace Game {

void CarStateExtinguish::Awake() {
    ObjectTrackerExtensions::Track<CarStateExtinguish>(this);
    m_firefighterCar = GetComponent<FirefighterCar>();
    FirefighterCar* engineCar = m_firefighterCar.Get();
    BurningHouseLogic* house = engineCar ? engineCar->target.Get() : nullptr;
    if (!FindCar() || !house) return;
    house->ChangeExtinguishingCars(+1);
    // Remembered apart from the engine's target, which may have changed by the time the state
    // ends; the count has to go down on the same house where it went up.
    m_sprayed = house;
    m_spraying = true;
    engineCar->waterLeft -= 1;
    m_aim = &house->transform();
    if (WaterStreamEffect* stream = engineCar->waterStream()) stream->SetStreamTarget(m_aim.Get());
    m_isValid = true;
}

// However the state ends (the fire out, a priority fire, the engine gone) the house stops counting it.
void CarStateExtinguish::Release() {
    // Update releases and OnDestroy does so again. Without the flag the second call would take
    // away the count of another engine at the same house.
    if (!m_spraying) return;
    m_spraying = false;
    if (BurningHouseLogic* house = m_sprayed.Get()) house->ChangeExtinguishingCars(-1);
    if (FirefighterCar* engineCar = m_firefighterCar.Get())
        if (WaterStreamEffect* stream = engineCar->waterStream()) stream->ReleaseTarget(m_aim.Get());
}

void CarStateExtinguish::OnDestroy() {
    ObjectTrackerExtensions::Untrack<CarStateExtinguish>(this);
    Release();
}

void CarStateExtinguish::Update() {
    FirefighterCar* engineCar = m_firefighterCar.Get();
    if (!engineCar) return;
    const BurningHouseLogic* house = engineCar->target.Get();
    // A house that burnt down has level 0 too, so the engine leaves it just as it leaves a fire
    // that was put out.
    if (house && house->isBurning()) return;
    Release();
    engineCar->SetTarget(nullptr);
    if (!TrySwitchToState<CarStateGoToTheFire>()) TrySwitchToState<CarStateGoHome>();
}

}  // namespace Game
