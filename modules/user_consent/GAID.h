#pragma once
// Android's Google advertising identifier, read once from the platform when this is created.
#include <memory>
#include <string>

#include "modules/user_consent/AAdvertisingIdentifier.h"
#include "modules/user_consent/IGaidBridge.h"

namespace Brisk::UserConsent {

class GAID final : public AAdvertisingIdentifier {
public:
    // Asks the bridge at once (a null bridge counts as a failing platform).
    explicit GAID(std::shared_ptr<IGaidBridge> bridge);

    // True also when the identifier could not be read.
    bool isTrackingAllowed() override { return !m_isLimitAdTrackingEnabled; }
    engine::Task<void> RequestTrackingAuthorizationAsync() override { return engine::CompletedTask(); }
    engine::Task<std::string> GetInternal() override { return engine::FromResult(m_advertisingId); }

private:
    std::string m_advertisingId;
    bool m_isLimitAdTrackingEnabled = false;
};

}  // namespace Brisk::UserConsent
