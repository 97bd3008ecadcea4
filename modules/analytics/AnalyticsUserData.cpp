/*
 * Fills, checks, publishes and saves the record of one install. InitializeUserData stamps a new
 * record with the current UTC time, the app's facts and the device's; IsValid tests a record
 * whatever its source. Populate copies the reportable part into event data, while WriteFields and
 * ReadFields carry the full record to and from JSON. A new field therefore needs a line in both
 * JSON methods, and one in Populate only if it is to be reported.
 */
#include "modules/analytics/AnalyticsUserData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "modules/analytics/AnalyticsData.h"
#include "modules/analytics/AnalyticsDebug.h"
#include "modules/analytics/AnalyticsJson.h"
#include "modules/analytics/ITimeProvider.h"
#include "modules/analytics/UserData_AnalyticsModule.h"

namespace Brisk::Analytics {
namespace {

// True for empty text as well, since all_of holds on an empty range. The unsigned char parameter
// matters: isspace is undefined for negative values, which bytes of UTF-8 text can become.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

std::string AnalyticsUserData::DeviceTypeFor(int widthPixels, int heightPixels, float dpi) {
    // Written as a negation so that NaN is caught together with zero and negative densities,
    // before the divisions below.
    if (!(dpi > 0)) return "phone";
    const double w = widthPixels / static_cast<double>(dpi);
    const double h = heightPixels / static_cast<double>(dpi);
    // Pixels over dpi give inches, and Pythagoras the diagonal: 1600x2560 at 320 dpi is 5 by 8
    // inches, about 9.4, so "tab"; 1080x1920 at 400 dpi is about 5.5, so "phone". Exactly 7 is
    // still a phone.
    return std::sqrt(w * w + h * h) > 7.0 ? "tab" : "phone";
}

void AnalyticsUserData::InitializeUserData() {
    // Read once, so that the cohort fields below all describe the same moment even when the call
    // runs across midnight.
    const UtcTime now = UtcNowProvider::instance().time();
    // Both dates start equal. The first session then compares its day with the install day, and
    // AnalyticsModuleTrackerLogic::Start counts a new active day only if the date has changed
    // since.
    lastSessionDateTime = cohortDateTime = UtcTicks::ToBinary(now);
    appName = engine::Application::productName();
    cohortDay = UtcTicks::FormatDate(now);
    cohortDayNumber = UtcTicks::DayOfYear(now);
    cohortYearNumber = UtcTicks::Year(now);
    cohortWeekday = UtcTicks::IsoWeekday(now);
    cohortWeekNumber = UtcTicks::WeekOfYear(now);
    // The two versions are equal only at the start: startVersion records the version at install,
    // appVersion the one in use.
    startVersion = appVersion = engine::Application::version();
    deviceId = engine::Application::Facts().deviceUniqueIdentifier;
    deviceType = DeviceTypeFor(engine::Screen::width(), engine::Screen::height(), engine::Screen::dpi());
    // Only these counters are reset. sessionCount, sessionDuringDayCount and daysAfterInstall keep
    // what the object held, which is 0 for a newly built one.
    activeDaysAfterInstall = 0;
    timeSpentInGame = 0;
    isNewUser = true;
    installParamChanged.clear();
}

// The checks form one else-if chain, so a record with several faults reports just the first. The
// idfa_gaid, the weekday and week number, and the session timestamps are not checked, so they may
// be empty or zero in a valid record.
bool AnalyticsUserData::IsValid() const {
    const char* error = nullptr;
    std::string detail;
    if (IsBlank(appName))
        error = "appName is invalid";
    else if (IsBlank(deviceId))
        error = "deviceId is invalid";
    else if (IsBlank(cohortDay))
        error = "cohortDay is invalid";
    else if (IsBlank(startVersion))
        error = "startVersion is invalid";
    else if (cohortDayNumber <= 0)
        error = "cohortDayNumber is invalid";
    else if (cohortYearNumber <= 0)
        error = "cohortYearNumber is invalid";
    else if (IsBlank(appVersion))
        error = "appVersion is invalid";
    else if (IsBlank(deviceType))
        error = "deviceType is invalid";
    else if (sessionCount < 0)
        error = "session is invalid :: ", detail = std::to_string(sessionCount);
    else if (timeSpentInGame < 0)
        error = "timeSpentInGame is invalid :: ", detail = std::to_string(timeSpentInGame);
    if (!error) return true;
    AnalyticsDebug::LogError(std::string(error) + detail);
    return false;
}

// The raw timestamps, sessionDuringDayCount, isNewUser and the open and paused flags are left out:
// they are saved with the record but do not become user properties here.
void AnalyticsUserData::Populate(AnalyticsData& d) const {
    using U = UserData_AnalyticsModule;
    d.Set(U::APP_NAME, appName);
    d.Set(U::DEVICE_ID, deviceId);
    d.Set(U::IDFA_GAID, idfa_gaid);
    d.Set(U::COHORT_DAY, cohortDay);
    d.Set(U::COHORT_DAY_NUMBER, cohortDayNumber);
    d.Set(U::COHORT_YEAR_NUMBER, cohortYearNumber);
    d.Set(U::COHORT_WEEKDAY, cohortWeekday);
    d.Set(U::COHORT_WEEK_NUMBER, cohortWeekNumber);
    d.Set(U::START_VERSION, startVersion);
    d.Set(U::DEVICE_TYPE, deviceType);
    d.Set(U::APP_VERSION, appVersion);
    d.Set(U::SESSION_COUNT, sessionCount);
    d.Set(U::DAYS_AFTER_INSTALL, daysAfterInstall);
    d.Set(U::ACTIVE_DAYS_AFTER_INSTALL, activeDaysAfterInstall);
    d.Set(U::TIME_SPENT_IN_GAME, timeSpentInGame);
    d.Set(U::INSTALL_PARAMETERS_UPDATED, installParamChanged);
    // Taken from the code, not from the record, so it names the module version that is running,
    // not the one that first saved the data.
    d.Set(U::ANALYTICS_MODULE_VERSION, U::kModuleVersion);
}

// These keys are the saved format. Each must be spelled as in ReadFields, and renaming one cuts
// off the values already stored under the old name.
void AnalyticsUserData::WriteFields(nlohmann::ordered_json& j) const {
    j["appName"] = appName;
    j["deviceId"] = deviceId;
    j["deviceType"] = deviceType;
    j["idfa_gaid"] = idfa_gaid;
    // The full timestamp is saved beside the formatted day because daysAfterInstall is worked out
    // from it at each session start.
    j["cohortDateTime"] = cohortDateTime;
    j["cohortDay"] = cohortDay;
    j["cohortDayNumber"] = cohortDayNumber;
    j["cohortYearNumber"] = cohortYearNumber;
    j["cohortWeekday"] = cohortWeekday;
    j["cohortWeekNumber"] = cohortWeekNumber;
    j["startVersion"] = startVersion;
    j["appVersion"] = appVersion;
    j["sessionCount"] = sessionCount;
    j["sessionDuringDayCount"] = sessionDuringDayCount;
    j["daysAfterInstall"] = daysAfterInstall;
    j["activeDaysAfterInstall"] = activeDaysAfterInstall;
    j["timeSpentInGame"] = timeSpentInGame;
    j["installParamChanged"] = installParamChanged;
    j["isNewUser"] = isNewUser;
    j["lastSessionDateTime"] = lastSessionDateTime;
    j["pauseSessionDateTime"] = pauseSessionDateTime;
    j["hasOpenSession"] = hasOpenSession;
    j["lastSeen"] = lastSeen;
    j["hasPausedTime"] = hasPausedTime;
}

// Reads the same keys that WriteFields writes, straight into the members. Nothing is validated
// here; that is left to IsValid.
void AnalyticsUserData::ReadFields(const nlohmann::ordered_json& j) {
    using J = AnalyticsJson;
    J::Read(j, "appName", appName);
    J::Read(j, "deviceId", deviceId);
    J::Read(j, "deviceType", deviceType);
    J::Read(j, "idfa_gaid", idfa_gaid);
    J::Read(j, "cohortDateTime", cohortDateTime);
    J::Read(j, "cohortDay", cohortDay);
    J::Read(j, "cohortDayNumber", cohortDayNumber);
    J::Read(j, "cohortYearNumber", cohortYearNumber);
    J::Read(j, "cohortWeekday", cohortWeekday);
    J::Read(j, "cohortWeekNumber", cohortWeekNumber);
    J::Read(j, "startVersion", startVersion);
    J::Read(j, "appVersion", appVersion);
    J::Read(j, "sessionCount", sessionCount);
    J::Read(j, "sessionDuringDayCount", sessionDuringDayCount);
    J::Read(j, "daysAfterInstall", daysAfterInstall);
    J::Read(j, "activeDaysAfterInstall", activeDaysAfterInstall);
    J::Read(j, "timeSpentInGame", timeSpentInGame);
    J::Read(j, "installParamChanged", installParamChanged);
    J::Read(j, "isNewUser", isNewUser);
    J::Read(j, "lastSessionDateTime", lastSessionDateTime);
    J::Read(j, "pauseSessionDateTime", pauseSessionDateTime);
    J::Read(j, "hasOpenSession", hasOpenSession);
    J::Read(j, "lastSeen", lastSeen);
    J::Read(j, "hasPausedTime", hasPausedTime);
}

}  // namespace Brisk::Analytics
