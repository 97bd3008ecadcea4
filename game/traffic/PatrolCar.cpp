/*
 * Runs a three-step cycle from the frame update that advances only while the car stands still.
 * Rest counts a timer down and sends the car to a random crossroad, Patrol is handled once that
 * drive has ended and sends it to its base position, and Return is handled on arrival, turning the
 * car to its parking's direction and drawing the next wait. So a mode names the drive under way,
 * and its case runs when that drive is over.
 */
#include "game/traffic/PatrolCar.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "game/core/ObjectTracker.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarVisual.h"
#include "game/traffic/Crossroad.h"
#include "game/traffic/Parking.h"
#include "game/traffic/ServiceCar.h"

namespace Game {

void PatrolCar::Reflect(engine::TypeBuilder<PatrolCar>& t) {
    t.Field("m_car", &PatrolCar::m_car)
        .Field("m_parkingInfo", &PatrolCar::m_parkingInfo)
        .Field("m_randomWaitTimeInterval", &PatrolCar::m_randomWaitTimeInterval);
}

void PatrolCar::Awake() {
    if (!m_car) m_car = GetComponent<Car>();
    if (!m_parkingInfo) m_parkingInfo = GetComponent<ServiceCar>();
    m_visual = GetComponent<CarVisual>();
    m_timer = RandomWait();
    m_mode = Mode::Rest;
}

float PatrolCar::RandomWait() const {
    const float low = std::min(m_randomWaitTimeInterval.x, m_randomWaitTimeInterval.y);
    const float high = std::max(m_randomWaitTimeInterval.x, m_randomWaitTimeInterval.y);
    return engine::Random::Range(low, high);
}

void PatrolCar::SetAlmostReady() {
    // The minimum only shortens a wait: 4.0 becomes 1.0, while 0.3 stays.
    if (m_mode == Mode::Rest) m_timer = std::min(m_timer, 1.0f);
}

bool PatrolCar::GoSomewhere() {
    Car* car = m_car.Get();
    if (!car) return false;
    int count = 0;
    for (Crossroad* c : ObjectTracker::Get<Crossroad>()) {
        (void)c;
        ++count;
    }
    if (count == 0) {
        engine::Log::Error("No roads in the city!");
        return false;
    }
    // The count is the exclusive upper bound; with pick 1 the first crossroad is passed over and
    // the second taken.
    int pick = engine::Random::Range(0, count);
    for (Crossroad* c : ObjectTracker::Get<Crossroad>())
        if (pick-- == 0) return car->GoToPoint(c);
    return false;
}

void PatrolCar::Update() {
    Car* car = m_car.Get();
    if (!car || car->isMoving()) return;
    switch (m_mode) {
        case Mode::Rest:
            m_timer -= engine::Engine::Get().deltaTime();
            // A failed plan keeps the rest mode and the spent timer, so the next update tries
            // again.
            if (m_timer <= 0 && GoSomewhere()) m_mode = Mode::Patrol;
            break;
        case Mode::Patrol:
            if (const ServiceCar* home = m_parkingInfo.Get()) car->GoToPoint(home->basePosition);
            m_mode = Mode::Return;
            break;
        case Mode::Return: {
            m_mode = Mode::Rest;
            m_timer = RandomWait();
            const ServiceCar* home = m_parkingInfo.Get();
            if (const Parking* parking = home ? home->parking.Get() : nullptr) {
                car->forwardDirection = parking->transform().forward();
                if (CarVisual* visual = m_visual.Get()) visual->TurnTo(car->forwardDirection);
            }
            break;
        }
    }
}

}  // namespace Game
