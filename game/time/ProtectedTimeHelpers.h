#pragma once
// Installing clocks, and conversions between UtcTime and milliseconds since the epoch.
#include <chrono>
#include <concepts>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "game/time/ProtectedTime.h"

namespace Game {

class ProtectedTimeHelpers {
public:
    ProtectedTimeHelpers() = delete;

    // Destroys the installed clock's object, then puts a T on a new persistent object named after
    // the class and registers it as ProtectedTime.
    template <class T>
    requires std::derived_from<T, ProtectedTime>
    static T* SetNewProtectedTime() {
        engine::GameObject* host = CreateHost(T::kClassName);
        T* clock = host->AddComponent<T>();
        Register(clock);
        return clock;
    }

    // Installs the device clock and announces it at once.
    static ProtectedTime* Disable();

    // Milliseconds from 1970-01-01 00:00:00 UTC to time, truncated toward zero.
    template <class Duration>
    static int64_t ToMs(std::chrono::sys_time<Duration> time) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    }
    // The epoch plus ms milliseconds.
    static UtcTime ToDateTime(int64_t ms) { return UtcTime(TimeSpan(ms)); }

private:
    // Destroys the installed clock's object; returns the new persistent host.
    static engine::GameObject* CreateHost(const char* name);
    static void Register(ProtectedTime* clock);
};

}  // namespace Game
