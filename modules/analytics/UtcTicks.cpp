/*
 * Converts between millisecond times and stored ticks, and works out calendar facts in UTC.
 */
#include "modules/analytics/UtcTicks.h"

#include <fmt/format.h>

namespace Brisk::Analytics {
namespace {

using namespace std::chrono;

year_month_day DateOf(UtcTime time) {
    // floor rounds towards the earlier day, so times before 1970 also land on the right date.
    return year_month_day(floor<days>(time));
}

}  // namespace

int64_t UtcTicks::ToBinary(UtcTime time) {
    const int64_t ticks = kUnixEpochTicks + time.time_since_epoch().count() * kTicksPerMillisecond;
    // Clears the top two bits before setting bit 62, so the mark never mixes with tick bits.
    return (ticks & ~(int64_t{3} << 62)) | kUtcMark;
}

UtcTime UtcTicks::FromBinary(int64_t binary) {
    // Keeps the low 62 bits, dropping both mark bits.
    const int64_t ticks = binary & ((int64_t{1} << 62) - 1);
    // Ticks finer than a millisecond are lost here.
    return UtcTime(milliseconds((ticks - kUnixEpochTicks) / kTicksPerMillisecond));
}

std::string UtcTicks::FormatDate(UtcTime time) {
    const year_month_day date = DateOf(time);
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

int UtcTicks::DayOfYear(UtcTime time) {
    const year_month_day date = DateOf(time);
    const sys_days first = sys_days(date.year() / January / 1);
    return static_cast<int>((floor<days>(time) - first).count()) + 1;
}

int UtcTicks::Year(UtcTime time) {
    return static_cast<int>(DateOf(time).year());
}

int UtcTicks::IsoWeekday(UtcTime time) {
    return static_cast<int>(weekday(floor<days>(time)).iso_encoding());
}

int UtcTicks::WeekOfYear(UtcTime time) {
    const year_month_day date = DateOf(time);
    const sys_days first = sys_days(date.year() / January / 1);
    // Days of the first, partial week before the first Monday count as week 1.
    const int firstWeekday = static_cast<int>(weekday(first).iso_encoding());  // 1..7
    // With 1 January on a Wednesday the offset is 2: Sunday the 5th gives (4 + 2) / 7 + 1 = 1,
    // Monday the 6th gives (5 + 2) / 7 + 1 = 2.
    const int offset = firstWeekday - 1;
    return (DayOfYear(time) - 1 + offset) / 7 + 1;
}

}  // namespace Brisk::Analytics
