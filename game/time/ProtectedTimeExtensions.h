#pragma once
// How far a clock is from the device clock.
#include "game/time/ProtectedTime.h"

namespace Game {

class ProtectedTimeExtensions {
public:
    ProtectedTimeExtensions() = delete;

    static constexpr double kTimeSkipThresholdSeconds = 10.0;

    // The device's UTC time minus the clock's.
    static TimeSpan TimeSkip(const ProtectedTime& clock);
    // |TimeSkip| in seconds.
    static double TimeSkipSeconds(const ProtectedTime& clock);
    // More than kTimeSkipThresholdSeconds apart.
    static bool IsTimeSkipDetected(const ProtectedTime& clock);
};

}  // namespace Game
