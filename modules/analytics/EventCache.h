#pragma once
// An event that arrived while no session was open, held in memory until one is.
#include <optional>
#include <string>

#include "modules/analytics/AnalyticsData.h"
#include "modules/analytics/ETrackingEndpoint.h"

namespace Brisk::Analytics {

struct EventCache {
    std::string eventName;
    std::optional<AnalyticsData> eventData;  // none when the caller passed none
    ETrackingEndpoint endPoint = ETrackingEndpoint::AMPLITUDE;
};

}  // namespace Brisk::Analytics
