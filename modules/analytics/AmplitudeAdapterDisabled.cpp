#include "modules/analytics/AmplitudeAdapterDisabled.h"

#include "modules/analytics/AnalyticsDebug.h"

namespace Brisk::Analytics {

void AmplitudeAdapterDisabled::Initialize() {
    AnalyticsDebug::Log("Skipping Amplitude Initialization");
}

}  // namespace Brisk::Analytics
