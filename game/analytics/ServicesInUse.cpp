/*
 * Calls TrackEvent once for each listed endpoint that is enabled, in the order of the list. The
 * check is made at every call, so a service switched on or off is followed from the next event on.
 */
#include "game/analytics/ServicesInUse.h"

#include "modules/analytics/AScriptableTracker.h"
#include "modules/analytics/AnalyticsModule.h"

namespace Game {

void ServicesInUse::Track(Brisk::Analytics::AScriptableTracker& tracker, const std::string& eventName,
                          const Brisk::Analytics::AnalyticsData* eventData,
                          std::initializer_list<Brisk::Analytics::ETrackingEndpoint> endPoints) {
    for (const Brisk::Analytics::ETrackingEndpoint endPoint : endPoints)
        if (Brisk::Analytics::AnalyticsModule::IsEnabled(endPoint))
            tracker.TrackEvent(eventName, eventData, endPoint);
}

}  // namespace Game
