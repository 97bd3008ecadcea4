#pragma once
// The Amplitude endpoint, enabled or disabled by the settings.
#include <string>

#include "modules/analytics/AnalyticsData.h"

namespace Brisk::Analytics {

class AnalyticsOutbox;

class IAmplitudeAdapter {
public:
    virtual ~IAmplitudeAdapter() = default;
    virtual void Initialize() = 0;
    // The form that talks to the service (not the disabled one).
    virtual bool isEnabled() const { return false; }
    virtual void TrackEvent(const std::string& eventName, const AnalyticsData& eventData,
                            const AnalyticsData& userData) = 0;
    // Sends what is waiting now (the module asks on pause and quit).
    virtual void UploadEvents() = 0;
    virtual void TrackRevenue(const std::string& itemId, int quantity, float priceInUSD) = 0;
    // Once per frame: delivery work.
    virtual void Update() {}
    // What waits for the service; null when nothing is kept.
    virtual const AnalyticsOutbox* outbox() const { return nullptr; }
};

}  // namespace Brisk::Analytics
