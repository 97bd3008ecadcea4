#pragma once
// Permission to personalise ads: granted by default, changeable at any time. Its popup reports
// being shown and the button pressed to analytics.
#include "modules/user_consent/AConsentArea.h"

namespace Brisk::UserConsent {

class PersonalizedAds final : public AConsentArea {
public:
    static constexpr const char* kPreferenceKey = "ALLOW_PERSONALIZED_ADS_1";

    explicit PersonalizedAds(const UserConsentSettings& settings);

    std::string_view logName() const override { return "Personalized Ads"; }
    std::string_view preferenceKey() const override { return kPreferenceKey; }
    bool defaultConsent() const override { return true; }
    // Always asks.
    engine::Task<void> ShowPopupAsync() override;
};

}  // namespace Brisk::UserConsent
