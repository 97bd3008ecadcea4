#pragma once
// The consent module's analytics tracker: the consent states as user properties, and the events of
// the personalised-ads popup.
#include "modules/analytics/AScriptableTrackerT.h"
#include "modules/user_consent/UserConsentUserData.h"

namespace Brisk::UserConsent {

struct AnalyticsEvents_UserConsent {
    static constexpr const char* POPUP_SCREEN_SHOWN = "POPUP_SCREEN_SHOWN";
    static constexpr const char* POPUP_SCREEN_CLICKED = "POPUP_SCREEN_CLICKED";
};

class UserConsentTracker final : public Brisk::Analytics::AScriptableTrackerT<UserConsentUserData> {
public:
    static constexpr const char* kUserDataKey = "UserConsent_Analytics_UserData";

    void Initialize() override {}
    std::string_view userDataKey() const override { return kUserDataKey; }
    std::string_view className() const override { return "UserConsentTracker"; }

    // The tracker's reusable event dictionary, for the consent areas' events.
    Brisk::Analytics::AnalyticsData& reusableEventData() { return eventData; }
};

}  // namespace Brisk::UserConsent
