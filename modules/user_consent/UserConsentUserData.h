#pragma once
// The consent tracker's record: no fields of its own; it reports the consent states as user
// properties of every tracked event.
#include "modules/analytics/AUserData.h"

namespace Brisk::UserConsent {

class UserConsentUserData final : public Brisk::Analytics::AUserData {
public:
    static constexpr const char* ADS_PERSONALIZED = "ads_personalized";
    // The tracking-allowed flag itself, not its negation, under the name the reports know.
    static constexpr const char* IS_LAT = "isLAT";

    void Populate(Brisk::Analytics::AnalyticsData& dictionary) const override;
};

}  // namespace Brisk::UserConsent
