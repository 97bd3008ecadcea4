/*
 * Holds string constants and nothing else, so it can be included anywhere without a source file to
 * link.
 */
#pragma once
// Names of the user properties the module's own tracker reports.
namespace Brisk::Analytics {

struct UserData_AnalyticsModule {
    static constexpr const char* APP_NAME = "app";
    // The reported text is not always the constant's name in lower case: this one is "uuid",
    // APP_NAME is "app" and SESSION_COUNT is "session". Search for the text as well as the
    // constant before changing either.
    static constexpr const char* DEVICE_ID = "uuid";
    static constexpr const char* IDFA_GAID = "idfa_gaid";
    static constexpr const char* COHORT_DAY = "cohort_day";
    static constexpr const char* COHORT_DAY_NUMBER = "cohort_day_number";
    static constexpr const char* COHORT_YEAR_NUMBER = "cohort_year_number";
    static constexpr const char* COHORT_WEEKDAY = "cohort_weekday";
    static constexpr const char* COHORT_WEEK_NUMBER = "cohort_week_number";
    static constexpr const char* START_VERSION = "start_version";
    static constexpr const char* DEVICE_TYPE = "device_type";
    static constexpr const char* APP_VERSION = "app_version";
    static constexpr const char* SESSION_COUNT = "session";
    static constexpr const char* DAYS_AFTER_INSTALL = "days_after_install";
    static constexpr const char* ACTIVE_DAYS_AFTER_INSTALL = "active_days_after_install";
    static constexpr const char* TIME_SPENT_IN_GAME = "time_spent_in_game";
    static constexpr const char* INSTALL_PARAMETERS_UPDATED = "install_parameters_updated";
    static constexpr const char* ANALYTICS_MODULE_VERSION = "analytics_module_version";
    // A version text rather than a property name, so it does not belong where the constants above
    // are used as keys.
    static constexpr const char* kModuleVersion = "2.7.7";
};

}  // namespace Brisk::Analytics
