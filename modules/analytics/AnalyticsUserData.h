#pragma once
// The module's own record: the cohort of the install, the session counters and the play time.
#include <cstdint>
#include <string>

#include "modules/analytics/AUserData.h"
#include "modules/analytics/UtcTicks.h"

namespace Brisk::Analytics {

class AnalyticsUserData final : public AUserData {
public:
    std::string appName;
    std::string deviceId;
    std::string deviceType;
    std::string idfa_gaid;
    int64_t cohortDateTime = 0;
    std::string cohortDay;
    int32_t cohortDayNumber = 0;
    int32_t cohortYearNumber = 0;
    int32_t cohortWeekday = 0;
    int32_t cohortWeekNumber = 0;
    std::string startVersion;
    std::string appVersion;
    int32_t sessionCount = 0;
    int32_t sessionDuringDayCount = 0;
    int32_t daysAfterInstall = 0;
    int32_t activeDaysAfterInstall = 0;
    int32_t timeSpentInGame = 0;
    std::string installParamChanged;
    bool isNewUser = false;
    int64_t lastSessionDateTime = 0;
    int64_t pauseSessionDateTime = 0;
    bool hasOpenSession = false;
    int64_t lastSeen = 0;
    bool hasPausedTime = false;

    void InitializeUserData() override;
    // Logs the first failing check as an error.
    bool IsValid() const override;
    void Populate(AnalyticsData& dictionary) const override;

    // "tab" when the screen's diagonal is above 7 inches, else "phone".
    static std::string DeviceTypeFor(int widthPixels, int heightPixels, float dpi);

protected:
    void WriteFields(nlohmann::ordered_json& out) const override;
    void ReadFields(const nlohmann::ordered_json& in) override;
};

}  // namespace Brisk::Analytics
