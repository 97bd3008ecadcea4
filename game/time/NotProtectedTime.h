#pragma once
// The device's own clock, taken as it is.
#include "game/time/ProtectedTime.h"

namespace Game {

class NotProtectedTime : public ProtectedTime {
public:
    static constexpr const char* kClassName = "NotProtectedTime";

    UtcTime UtcNow() const override;
    bool isProtected() const override { return true; }
    void InvalidateProtection() override {}
    void SynchroniseTime() override;
};

}  // namespace Game
