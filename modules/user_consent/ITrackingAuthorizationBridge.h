#pragma once
// The two native calls of App Tracking Transparency on iOS: the current authorisation status, and
// the system's permission dialog, whose reply may come on any thread. An iOS build supplies it;
// tests give their own.
#include <functional>

namespace Brisk::UserConsent {

class ITrackingAuthorizationBridge {
public:
    virtual ~ITrackingAuthorizationBridge() = default;
    virtual int GetTrackingAuthorizationStatus() = 0;
    virtual void RequestTrackingAuthorization(std::function<void()> reply) = 0;
};

}  // namespace Brisk::UserConsent
