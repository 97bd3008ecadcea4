/*
 * Compares a clock with the device's: TimeSkip keeps the sign, the others drop it.
 */
#include "game/time/ProtectedTimeExtensions.h"

#include <cstdlib>

namespace Game {

TimeSpan ProtectedTimeExtensions::TimeSkip(const ProtectedTime& clock) {
    return ProtectedTime::DeviceUtcNow() - clock.UtcNow();
}

double ProtectedTimeExtensions::TimeSkipSeconds(const ProtectedTime& clock) {
    return static_cast<double>(std::llabs(TimeSkip(clock).count())) / 1000.0;
}

bool ProtectedTimeExtensions::IsTimeSkipDetected(const ProtectedTime& clock) {
    // Strictly greater: 10000 ms apart is no skip, 10001 ms is.
    return TimeSkipSeconds(clock) > kTimeSkipThresholdSeconds;
}

}  // namespace Game
