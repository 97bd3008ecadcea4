/*
 * Maps the asset's data onto the settings fields and supplies the analytics tracker, either the
 * asset's own or one made on demand.
 */
#include "modules/user_consent/UserConsentSettings.h"

#include "modules/analytics/AScriptableTracker.h"
#include "modules/user_consent/UserConsentTracker.h"

namespace Brisk::UserConsent {

UserConsentSettings::UserConsentSettings() = default;
// Defined here because the header only forward-declares UserConsentTracker, and unique_ptr needs
// the full type to delete it.
UserConsentSettings::~UserConsentSettings() = default;

void UserConsentSettings::Reflect(engine::TypeBuilder<UserConsentSettings>& t) {
    using S = UserConsentSettings;
    // The last two names fill the same member, so data may use either spelling.
    t.Field("m_canvas", &S::m_canvas)
        .Field("m_legalTermsPopup", &S::m_legalTermsPopup)
        .Field("m_personalizedAdsPopup", &S::m_personalizedAdsPopup)
        .Field("m_nsUserTrackingUsageDescription", &S::m_nsUserTrackingUsageDescription)
        .Field("m_tracker", &S::m_tracker)
        .Field("forceLegalTermsPopup", &S::forceLegalTermsPopup)
        .Field("m_forceLegalTermsPopup", &S::forceLegalTermsPopup);
}

UserConsentTracker& UserConsentSettings::tracker() const {
    if (m_tracker)
        return static_cast<UserConsentTracker&>(
            *Brisk::Analytics::AScriptableTracker::FromSettings(m_tracker.get()));
    // Kept in a mutable member, so this const getter returns the same tracker on each call.
    if (!m_madeTracker) m_madeTracker = std::make_unique<UserConsentTracker>();
    return *m_madeTracker;
}

}  // namespace Brisk::UserConsent
