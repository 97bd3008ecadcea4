/*
 * Wraps the personalised-ads question in two analytics events, one before the popup and one after
 * its answer. Both use the tracker's single reusable dictionary.
 */
#include "modules/user_consent/PersonalizedAds.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "modules/analytics/ETrackingEndpoint.h"
#include "modules/user_consent/UserConsentSettings.h"
#include "modules/user_consent/UserConsentTracker.h"

namespace Brisk::UserConsent {

using Brisk::Analytics::ETrackingEndpoint;

PersonalizedAds::PersonalizedAds(const UserConsentSettings& settings)
    : AConsentArea(settings, settings.personalizedAdsPopup()) {}

engine::Task<void> PersonalizedAds::ShowPopupAsync() {
    Brisk::Analytics::AnalyticsData& data = tracker.reusableEventData();
    data.Clear();
    data.Set("name", "personalized_ads");
    data.Set("screen_stage", 0);
    tracker.TrackEvent(AnalyticsEvents_UserConsent::POPUP_SCREEN_SHOWN, &data, ETrackingEndpoint::AMPLITUDE);
    // Taken before the wait, because afterwards this object may be gone; the local token can still
    // be checked without touching a member.
    const std::shared_ptr<bool> alive = aliveToken();
    const EConsent answer = co_await ShowPopupWithResult();
    if (!*alive) co_return;
    // Copied into a string because it is lowercased in place: "ACCEPT" is reported as "accept".
    std::string button(ToString(answer));
    std::transform(button.begin(), button.end(), button.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Refilled from scratch, since other events may have used the shared dictionary during the
    // wait.
    data.Clear();
    data.Set("name", "personalized_ads");
    data.Set("screen_stage", 0);
    data.Set("button", button);
    tracker.TrackEvent(AnalyticsEvents_UserConsent::POPUP_SCREEN_CLICKED, &data,
                       ETrackingEndpoint::AMPLITUDE);
}

}  // namespace Brisk::UserConsent
