/*
 * Adds an adjustable offset to another clock's wall time, holding results at the int64_t limits
 * instead of letting them wrap.
 */
#include "engine/platform/OffsetClock.h"

#include <limits>

namespace engine {
namespace {

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Overflow needs two operands of the same sign, so b's sign tells which limit was passed.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace

OffsetClock::OffsetClock(std::shared_ptr<IClock> inner, int64_t offsetMs)
    : m_inner(inner ? std::move(inner) : std::make_shared<SystemClock>()), m_offsetMs(offsetMs) {}

int64_t OffsetClock::UtcMilliseconds() {
    return SaturatingAdd(m_inner->UtcMilliseconds(), m_offsetMs);
}

void OffsetClock::Shift(int64_t ms) {
    m_offsetMs = SaturatingAdd(m_offsetMs, ms);
}

}  // namespace engine
