#pragma once
// The Android side of the Google advertising identifier: Google Play services'
// AdvertisingIdClient.getAdvertisingIdInfo(currentActivity), then getId() and
// isLimitAdTrackingEnabled(). An Android build supplies it; tests give their own.
#include <string>

namespace Brisk::UserConsent {

class IGaidBridge {
public:
    struct Info {
        std::string id;
        bool isLimitAdTrackingEnabled = false;
    };
    virtual ~IGaidBridge() = default;
    // Throws when the platform side fails.
    virtual Info GetAdvertisingIdInfo() = 0;
};

}  // namespace Brisk::UserConsent
