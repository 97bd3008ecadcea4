#pragma once
// The device clock as a tester sets it: another clock's wall time plus an offset, which a script may
// change while the game runs (a phone whose clock moves on, or back). Monotonic time is untouched,
// so frames and real-time waits do not notice.
#include <cstdint>
#include <memory>

#include "engine/platform/Clock.h"

namespace engine {

class OffsetClock final : public IClock {
public:
    OffsetClock(std::shared_ptr<IClock> inner, int64_t offsetMs);

    double MonotonicSeconds() override { return m_inner->MonotonicSeconds(); }
    int64_t UtcMilliseconds() override;

    // Moves the wall clock by ms more (negative: back).
    void Shift(int64_t ms);
    int64_t offsetMs() const { return m_offsetMs; }

private:
    std::shared_ptr<IClock> m_inner;
    int64_t m_offsetMs;
};

}  // namespace engine
