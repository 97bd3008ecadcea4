#pragma once
// Platforms without an advertising identifier: tracking is never allowed and the id is INVALID.
#include "modules/user_consent/AAdvertisingIdentifier.h"

namespace Brisk::UserConsent {

class UnsupportedAdId final : public AAdvertisingIdentifier {
public:
    bool isTrackingAllowed() override { return false; }
    engine::Task<void> RequestTrackingAuthorizationAsync() override { return engine::CompletedTask(); }
    engine::Task<std::string> GetInternal() override { return engine::FromResult(std::string(INVALID)); }
};

}  // namespace Brisk::UserConsent
