/*
 * Reads the standard clocks: steady_clock, which changes of the wall clock do not move, and
 * system_clock in whole milliseconds.
 */
#include "engine/platform/Clock.h"

#include <chrono>

namespace engine {

double SystemClock::MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::UtcMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
