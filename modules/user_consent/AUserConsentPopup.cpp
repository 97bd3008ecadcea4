/*
 * Takes the popup's answer once, from a button or from destruction, and completes the task its
 * waiter holds.
 */
#include "modules/user_consent/AUserConsentPopup.h"

#include "engine/platform/Log.h"
#include "modules/user_consent/UserConsentDebug.h"

namespace Brisk::UserConsent {

void AUserConsentPopup::Close(EConsent consent) {
    if (m_closed) {
        engine::Log::Error(std::string(UserConsentDebug::kPrefix) +
                           "A consent popup was closed twice; the first answer (" +
                           std::string(ToString(m_consent)) + ") stands");
        return;
    }
    // Both fields are set before completion, so code resumed by it finds isClosed() and consent()
    // up to date.
    m_closed = true;
    m_consent = consent;
    m_taskCompletion.TrySetResult(consent);
}

void AUserConsentPopup::OnDestroy() {
    if (!m_closed) Close(EConsent::CANCEL);
}

}  // namespace Brisk::UserConsent
