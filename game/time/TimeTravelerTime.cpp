/*
 * Stores only an offset, so the shifted time runs on with the device clock.
 */
#include "game/time/TimeTravelerTime.h"

namespace Game {

UtcTime TimeTravelerTime::UtcNow() const {
    return DeviceUtcNow() + m_diff;
}

void TimeTravelerTime::SetCurrentTime(UtcTime utcTime) {
    m_diff = utcTime - DeviceUtcNow();
}

}  // namespace Game
