#pragma once
// The game's trackers send each event only to the services that are in use: one that is off gets
// nothing (its disabled adapter would only drop it, Firebase's with a warning per event).
#include <initializer_list>
#include <string>

#include "modules/analytics/ETrackingEndpoint.h"

namespace Brisk::Analytics {
class AScriptableTracker;
class AnalyticsData;
}  // namespace Brisk::Analytics

namespace Game {

class ServicesInUse {
public:
    static void Track(Brisk::Analytics::AScriptableTracker& tracker, const std::string& eventName,
                      const Brisk::Analytics::AnalyticsData* eventData,
                      std::initializer_list<Brisk::Analytics::ETrackingEndpoint> endPoints);
};

}  // namespace Game
