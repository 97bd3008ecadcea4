#pragma once
// Where "now" comes from for sessions: the device's UTC clock, or a fixed time (a session that ends
// at its last pause).
#include "modules/analytics/UtcTicks.h"

namespace Brisk::Analytics {

class ITimeProvider {
public:
    virtual ~ITimeProvider() = default;
    virtual UtcTime time() const = 0;
};

// The engine's UTC wall clock (a test's manual clock in tests).
class UtcNowProvider final : public ITimeProvider {
public:
    static const UtcNowProvider& instance();
    UtcTime time() const override;
};

class CustomTimeProvider final : public ITimeProvider {
public:
    explicit CustomTimeProvider(UtcTime time) : m_time(time) {}
    UtcTime time() const override { return m_time; }
    void SetTime(UtcTime time) { m_time = time; }

private:
    UtcTime m_time;
};

}  // namespace Brisk::Analytics
