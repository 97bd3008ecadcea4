/*
 * Settles a hand-over between two states: a newcomer that failed its set-up is destroyed,
 * otherwise the ServiceCar learns of it before the old state goes.
 */
#include "game/traffic/CarState.h"

#include "game/traffic/ServiceCar.h"

namespace Game {

bool CarState::Adopt(CarState* next) {
    if (!next) return false;
    if (!next->IsAlive() || !next->IsValid()) {
        engine::Object::Destroy(next);
        return false;
    }
    if (ServiceCar* car = GetComponent<ServiceCar>()) car->SetState(next);
    engine::Object::Destroy(this);
    return true;
}

}  // namespace Game
