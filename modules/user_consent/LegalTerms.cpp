/*
 * Asks for the legal terms through AConsentArea's popup, skipping the question when consent()
 * already holds.
 */
#include "modules/user_consent/LegalTerms.h"

#include "modules/user_consent/UserConsentSettings.h"

namespace Brisk::UserConsent {

LegalTerms::LegalTerms(const UserConsentSettings& settings)
    : AConsentArea(settings, settings.legalTermsPopup()) {}

engine::Task<void> LegalTerms::ShowPopupAsync() {
    if (consent()) co_return;
    co_await ShowPopupWithResult();
}

}  // namespace Brisk::UserConsent
