/*
 * Passes the analytics options on to the game's start-up options; an empty string means the option
 * was not given and leaves that setting alone.
 */
#include "app/common/AnalyticsLaunch.h"

#include "app/common/CommandLine.h"
#include "game/analytics/AnalyticsStartupOptions.h"

namespace App {

bool AnalyticsLaunch::Apply(const SharedOptions& options) {
    if (!options.consent.empty())
        Game::AnalyticsStartupOptions::AnswerConsentQuestions(options.consent == "accept");
    if (!options.analytics.empty())
        Game::AnalyticsStartupOptions::SetAnalyticsTurnedOff(options.analytics == "off");
    // With no settings file named there is nothing to read, which counts as success.
    return options.analyticsSettings.empty() ||
           Game::AnalyticsStartupOptions::LoadSettingsFile(options.analyticsSettings);
}

}  // namespace App
