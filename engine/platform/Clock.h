#pragma once
// Sources of real time. The engine reads one of these each frame; tests inject a manual one.
#include <cstdint>

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic seconds since an arbitrary origin.
    virtual double MonotonicSeconds() = 0;
    // Wall clock: milliseconds since the Unix epoch, UTC.
    virtual int64_t UtcMilliseconds() = 0;
};

class SystemClock final : public IClock {
public:
    double MonotonicSeconds() override;
    int64_t UtcMilliseconds() override;
};

// Advanced by hand. Wall time starts at a fixed date so runs are repeatable.
class ManualClock final : public IClock {
public:
    explicit ManualClock(int64_t utcStartMs = 1767225600000 /* 2026-01-01 */) : m_utcStartMs(utcStartMs) {}
    double MonotonicSeconds() override { return m_seconds; }
    int64_t UtcMilliseconds() override { return m_utcStartMs + static_cast<int64_t>(m_seconds * 1000.0); }
    void Advance(double seconds) { m_seconds += seconds; }
    // Moves the wall clock alone (a player away from the game, a changed device clock).
    void ShiftUtc(int64_t ms) { m_utcStartMs += ms; }

private:
    double m_seconds = 0;
    int64_t m_utcStartMs;
};

}  // namespace engine
