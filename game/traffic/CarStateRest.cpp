/*
 * Counts down the wait given by the ServiceCar, then asks it for work, and starts a new wait when
 * there is none. The parking is checked before the timer, so a dismissed car leaves without
 * waiting it out.
 */
#include "game/traffic/CarStateRest.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "game/traffic/CarStateGoAndDieSomewhere.h"
#include "game/traffic/Parking.h"
#include "game/traffic/ServiceCar.h"

namespace Game {

void CarStateRest::Awake() {
    m_serviceCar = GetComponent<ServiceCar>();
    if (const ServiceCar* car = m_serviceCar.Get()) m_timer = car->TimeToWait();
}

void CarStateRest::SetAlmostReady() {
    // Only ever shortens the wait: 3 s left become 1 s, while 0.4 s left stay 0.4 s.
    m_timer = std::min(m_timer, 1.0f);
}

void CarStateRest::Update() {
    ServiceCar* car = m_serviceCar.Get();
    if (!car) return;
    if (!car->parking) {
        TrySwitchToState<CarStateGoAndDieSomewhere>();
        return;
    }
    m_timer -= engine::Engine::Get().deltaTime();
    if (m_timer > 0) return;
    if (!car->TryDoingSomethingUseful()) m_timer = car->TimeToWait();
}

}  // namespace Game
