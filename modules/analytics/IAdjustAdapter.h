#pragma once
// The Adjust endpoint, enabled or disabled by the settings.
#include <functional>
#include <optional>
#include <string>

#include "modules/analytics/AnalyticsData.h"

namespace Brisk::Analytics {

class AnalyticsOutbox;
class InstallParameters;

class IAdjustAdapter {
public:
    using DeeplinkHandler = std::function<void(const std::string& url)>;

    virtual ~IAdjustAdapter() = default;
    virtual void Initialize(InstallParameters& installParameters) = 0;
    // The form that talks to the service (not the disabled one).
    virtual bool isEnabled() const { return false; }
    virtual void TrackEvent(const std::string& eventName, const AnalyticsData& parameters) = 0;
    virtual DeeplinkHandler& DeferredDeeplinkReceived() = 0;
    // An ad revenue record from the ad mediation ("ironsource_sdk"), in USD.
    virtual void TrackAdRevenue(std::optional<double> /*revenue*/, const std::string& /*network*/,
                                const std::string& /*unit*/, const std::string& /*placement*/) {}
    virtual void Update() {}
    virtual const AnalyticsOutbox* outbox() const { return nullptr; }
    virtual void UploadEvents() {}
};

}  // namespace Brisk::Analytics
