#pragma once
// A replaceable clock for the current UTC time. One clock at a time is installed (see
// ProtectedTimeHelpers) and registered in Services under ProtectedTime; every change of clock and
// every finished synchronisation is announced with OnProtectedTimeChanged.
//
// Times are std::chrono::system_clock time points in whole milliseconds (system_clock counts from
// 1970-01-01 00:00:00 UTC, so every UtcTime is a UTC time); spans are std::chrono::milliseconds.
#include <chrono>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Game {

using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;
using TimeSpan = std::chrono::milliseconds;

class ProtectedTime : public engine::Component {
public:
    // The current UTC time as this clock tells it.
    virtual UtcTime UtcNow() const = 0;
    // Whether the time can be trusted.
    virtual bool isProtected() const = 0;
    // Forgets any trusted time and falls back to the device clock.
    virtual void InvalidateProtection() = 0;
    // Starts a synchronisation; its end is announced with OnProtectedTimeChanged.
    virtual void SynchroniseTime() = 0;

    // Waits until the end of the current frame, then calls action (if set).
    static engine::Routine RunNextFrame(std::function<void()> action);

    // The device's UTC clock, which the player can set.
    static UtcTime DeviceUtcNow();

protected:
    ProtectedTime() = default;
    // Posts OnProtectedTimeChanged with this clock (nothing without an event bus).
    void PostChanged();
    // SynchroniseTime of the clocks that have nothing to fetch: announce at the end of the frame.
    void PostChangedAtEndOfFrame();
};

}  // namespace Game
