#pragma once
// The Firebase endpoint, enabled or disabled by the settings.
#include <string>

#include "modules/analytics/AnalyticsData.h"

namespace Brisk::Analytics {

class AnalyticsOutbox;

class IFirebaseAdapter {
public:
    virtual ~IFirebaseAdapter() = default;
    virtual void Initialize() = 0;
    // The form that talks to the service (not the disabled one).
    virtual bool isEnabled() const { return false; }
    virtual void TrackEvent(const std::string& eventName, const AnalyticsData& eventData) = 0;
    virtual void Update() {}
    virtual const AnalyticsOutbox* outbox() const { return nullptr; }
    // Sends what is waiting now.
    virtual void UploadEvents() {}
};

}  // namespace Brisk::Analytics
