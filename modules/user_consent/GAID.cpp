/*
 * Reads the identifier and its limit flag through the bridge during construction; later queries
 * answer from these stored values without asking the platform again.
 */
#include "modules/user_consent/GAID.h"

#include <fmt/format.h>

#include "modules/user_consent/UserConsentDebug.h"

namespace Brisk::UserConsent {

GAID::GAID(std::shared_ptr<IGaidBridge> bridge) {
    try {
        // Caught below, so a null bridge ends like a failing call: INVALID as the id and tracking
        // reported as allowed.
        if (!bridge) throw std::runtime_error("no platform bridge");
        const IGaidBridge::Info info = bridge->GetAdvertisingIdInfo();
        m_advertisingId = info.id;
        m_isLimitAdTrackingEnabled = info.isLimitAdTrackingEnabled;
    } catch (const std::exception&) {
        UserConsentDebug::Log("Failed to get advertising identifier");
        m_advertisingId = INVALID;
        m_isLimitAdTrackingEnabled = false;
    }
    UserConsentDebug::Log(fmt::format("Advertising ID: {}, IsTrackingAllowed: {}", m_advertisingId,
                                      isTrackingAllowed() ? "True" : "False"));
}

}  // namespace Brisk::UserConsent
