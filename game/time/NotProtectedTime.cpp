/*
 * Reads the device clock; synchronising fetches nothing and just announces.
 */
#include "game/time/NotProtectedTime.h"

namespace Game {

UtcTime NotProtectedTime::UtcNow() const {
    return DeviceUtcNow();
}

void NotProtectedTime::SynchroniseTime() {
    PostChangedAtEndOfFrame();
}

}  // namespace Game
