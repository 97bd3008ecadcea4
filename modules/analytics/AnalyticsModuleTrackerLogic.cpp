/*
 * Opens a session on a user record held by reference, then adds play time to that record frame by
 * frame. The record must outlive this object, and Start comes before the time updates because it
 * takes the base they add to.
 */
#include "modules/analytics/AnalyticsModuleTrackerLogic.h"

#include <chrono>
#include <limits>

#include "modules/analytics/AnalyticsUserData.h"

namespace Brisk::Analytics {

AnalyticsModuleTrackerLogic::AnalyticsModuleTrackerLogic(AnalyticsUserData& userData)
    : m_userData(userData), m_timeSpentInGameOnSessionStart(userData.timeSpentInGame) {}

void AnalyticsModuleTrackerLogic::Start(UtcTime t) {
    AnalyticsUserData& d = m_userData;
    d.hasOpenSession = true;
    m_timeSpentInGameOnSessionStart = d.timeSpentInGame;
    ++d.sessionCount;
    const UtcTime last = UtcTicks::FromBinary(d.lastSessionDateTime);
    // The stored date is still the previous session's here and is overwritten last.
    // InitializeUserData stores the install moment, so a first session on that day leaves
    // activeDaysAfterInstall at 0.
    if (UtcTicks::DayOfYear(t) != UtcTicks::DayOfYear(last) || UtcTicks::Year(t) != UtcTicks::Year(last)) {
        d.sessionDuringDayCount = 1;
        ++d.activeDaysAfterInstall;
    } else {
        ++d.sessionDuringDayCount;
    }
    if (d.cohortDateTime > 0) {
        const auto since = t - UtcTicks::FromBinary(d.cohortDateTime);
        // Full 24-hour spans, not calendar dates: 47 hours after install gives 1.
        d.daysAfterInstall = static_cast<int>(std::chrono::duration_cast<std::chrono::days>(since).count());
    } else {
        d.daysAfterInstall = 0;
    }
    d.lastSessionDateTime = UtcTicks::ToBinary(t);
}

void AnalyticsModuleTrackerLogic::UpdateTimeSpentInGame(float deltaTime) {
    if (deltaTime > 0) m_internalTimeSpentInGame += deltaTime;
    // Rebuilt from the base on each call so fractions are not lost: base 100 with 2.7 played gives
    // 102.
    const double total = static_cast<double>(m_timeSpentInGameOnSessionStart) +
                         static_cast<double>(static_cast<int64_t>(m_internalTimeSpentInGame));
    m_userData.timeSpentInGame =
        total > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(total);
}

}  // namespace Brisk::Analytics
