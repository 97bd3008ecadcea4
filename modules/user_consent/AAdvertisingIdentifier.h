#pragma once
// The platform's advertising identifier and its tracking permission: GAID on Android, IDFA on iOS,
// UnsupportedAdId elsewhere (the desktop). The identifier is cached in the preference store once
// it is valid; an invalid one is asked again every time.
#include <string>
#include <string_view>

#include "engine/core/Task.h"

namespace Brisk::UserConsent {

class AAdvertisingIdentifier {
public:
    // What platforms report when tracking is limited.
    static constexpr const char* INVALID = "00000000-0000-0000-0000-000000000000";
    static constexpr const char* kCacheKey = "CACHED ADVERTISING IDENTIFIER";

    virtual ~AAdvertisingIdentifier() = default;

    virtual bool isTrackingAllowed() = 0;
    // Asks the user for permission where the platform does; completes when answered.
    virtual engine::Task<void> RequestTrackingAuthorizationAsync() = 0;
    virtual engine::Task<std::string> GetInternal() = 0;

    // The cached identifier when valid, else the platform's (which is then cached, valid or not).
    engine::Task<std::string> GetAsync();

    // Neither empty, blank nor the all-zero identifier.
    static bool IsValid(std::string_view value);
};

}  // namespace Brisk::UserConsent
