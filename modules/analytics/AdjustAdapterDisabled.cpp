#include "modules/analytics/AdjustAdapterDisabled.h"

#include "modules/analytics/AnalyticsDebug.h"
#include "modules/analytics/InstallParameters.h"

namespace Brisk::Analytics {

void AdjustAdapterDisabled::Initialize(InstallParameters& installParameters) {
    AnalyticsDebug::Log("Skipping Adjust Initialization");
    installParameters.Timeout();
}

}  // namespace Brisk::Analytics
