/*
 * Stands in for the sending adapter when Firebase is off: initializing only logs, and a tracked
 * event is dropped after a warning that names it.
 */
#include "modules/analytics/FirebaseAdapterDisabled.h"

#include "modules/analytics/AnalyticsDebug.h"

namespace Brisk::Analytics {

void FirebaseAdapterDisabled::Initialize() {
    AnalyticsDebug::Log("Skipping Firebase Initialization");
}

void FirebaseAdapterDisabled::TrackEvent(const std::string& eventName, const AnalyticsData&) {
    AnalyticsDebug::LogWarning("Trying to log events to Firebase, but Firebase is disabled! :: Event: " +
                               eventName);
}

}  // namespace Brisk::Analytics
