#include "modules/analytics/AScriptableTracker.h"

#include "modules/analytics/AnalyticsDebug.h"

namespace Brisk::Analytics {

AScriptableTracker::EventHook AScriptableTracker::onEventTracked;
AScriptableTracker::RevenueHook AScriptableTracker::onRevenueTracked;
AScriptableTracker::AdRevenueHook AScriptableTracker::onAdRevenueTracked;

void AScriptableTracker::LogNotInitialized() const {
    AnalyticsDebug::LogError("Initialize the Analytics Module before tracking any event. Caused by: " +
                             std::string(className()));
}

void AScriptableTracker::TrackEvent(const std::string& eventName, const AnalyticsData* eventData,
                                    ETrackingEndpoint endPoint) {
    if (!onEventTracked) {
        LogNotInitialized();
        return;
    }
    // A copy: the hook may be replaced while it runs (the module going away).
    const EventHook hook = onEventTracked;
    hook(eventName, eventData, endPoint);
}

void AScriptableTracker::TrackRevenue(const std::string& itemId, int quantity, float priceInUsd) {
    if (!onRevenueTracked) {
        LogNotInitialized();
        return;
    }
    const RevenueHook hook = onRevenueTracked;
    hook(itemId, quantity, priceInUsd);
}

void AScriptableTracker::TrackAdRevenue(std::optional<double> revenue, const std::string& adRevenueNetwork,
                                        const std::string& adRevenueUnit,
                                        const std::string& adRevenuePlacement, ETrackingEndpoint endPoint) {
    if (!onAdRevenueTracked) {
        LogNotInitialized();
        return;
    }
    const AdRevenueHook hook = onAdRevenueTracked;
    hook(revenue, adRevenueNetwork, adRevenueUnit, adRevenuePlacement, endPoint);
}

void AScriptableTracker::TrackProgressionEvent(EProgressionEvent progressionEvent,
                                               const AnalyticsData* callbackParameters) {
    TrackEvent(std::string(ToString(progressionEvent)), callbackParameters, ETrackingEndpoint::ADJUST);
}

}  // namespace Brisk::Analytics
