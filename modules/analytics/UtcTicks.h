#pragma once
// Time stamps as the saved user data keeps them: 100-nanosecond ticks since 0001-01-01 00:00 UTC
// with bit 62 set to mark a UTC time. And the calendar facts the cohort fields need.
#include <chrono>
#include <cstdint>
#include <string>

namespace Brisk::Analytics {

using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

class UtcTicks {
public:
    static constexpr int64_t kUtcMark = int64_t{1} << 62;
    static constexpr int64_t kTicksPerMillisecond = 10'000;
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    // The stored form of a time.
    static int64_t ToBinary(UtcTime time);
    // Back from the stored form; the mark bits are ignored, ticks before the Unix epoch are kept.
    static UtcTime FromBinary(int64_t binary);

    // "yyyy-MM-dd".
    static std::string FormatDate(UtcTime time);
    static int DayOfYear(UtcTime time);  // 1..366
    static int Year(UtcTime time);
    // Monday = 1 ... Sunday = 7.
    static int IsoWeekday(UtcTime time);
    // Week of the year with weeks starting on Monday, week 1 being the one holding 1 January.
    static int WeekOfYear(UtcTime time);
    static UtcTime FromMilliseconds(int64_t unixMilliseconds) {
        return UtcTime(std::chrono::milliseconds(unixMilliseconds));
    }
    static int64_t ToMilliseconds(UtcTime time) { return time.time_since_epoch().count(); }
};

}  // namespace Brisk::Analytics
