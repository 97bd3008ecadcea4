#pragma once
// The device clock shifted by a set amount, for testing days ahead or behind.
#include "game/time/ProtectedTime.h"

namespace Game {

class TimeTravelerTime : public ProtectedTime {
public:
    static constexpr const char* kClassName = "TimeTravelerTime";

    UtcTime UtcNow() const override;
    bool isProtected() const override { return true; }
    void InvalidateProtection() override {}
    void SynchroniseTime() override { PostChangedAtEndOfFrame(); }

    // Shifts the clock so that UtcNow continues from utcTime.
    void SetCurrentTime(UtcTime utcTime);
    TimeSpan diff() const { return m_diff; }

private:
    TimeSpan m_diff{0};
};

}  // namespace Game
