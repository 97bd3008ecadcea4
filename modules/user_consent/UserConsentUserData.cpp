/*
 * Writes the current ads consent and tracking permission into the given dictionary.
 */
#include "modules/user_consent/UserConsentUserData.h"

#include "modules/analytics/AnalyticsData.h"
#include "modules/user_consent/AAdvertisingIdentifier.h"
#include "modules/user_consent/PersonalizedAds.h"
#include "modules/user_consent/UserConsentModule.h"

namespace Brisk::UserConsent {

void UserConsentUserData::Populate(Brisk::Analytics::AnalyticsData& dictionary) const {
    // Both values are read live; the accessors build the module's holder, loading its settings, if
    // nothing has done so yet.
    dictionary.Set(ADS_PERSONALIZED, UserConsentModule::personalizedAds().consent());
    dictionary.Set(IS_LAT, UserConsentModule::advertisingIdentifier().isTrackingAllowed());
}

}  // namespace Brisk::UserConsent
