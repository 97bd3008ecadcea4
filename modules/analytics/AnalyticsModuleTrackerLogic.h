#pragma once
// One session's bookkeeping on the module's record: counters at its start and the play time.
#include "modules/analytics/UtcTicks.h"

namespace Brisk::Analytics {

class AnalyticsUserData;

class AnalyticsModuleTrackerLogic {
public:
    explicit AnalyticsModuleTrackerLogic(AnalyticsUserData& userData);

    // Opens the session at t: counters, new-day rule, days since install.
    void Start(UtcTime t);
    // Adds frame time to this session's play time and writes the total to the record.
    void UpdateTimeSpentInGame(float deltaTime);

    double internalTimeSpentInGame() const { return m_internalTimeSpentInGame; }

private:
    AnalyticsUserData& m_userData;
    double m_internalTimeSpentInGame = 0;  // double: a float stops counting frames after a day or two
    int m_timeSpentInGameOnSessionStart = 0;
};

}  // namespace Brisk::Analytics
