/*
 * Enters the settings and tracker classes in the engine's type registry; the tracker's name there
 * equals what its className() returns, so change both together.
 */
#include "modules/analytics/AnalyticsTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "modules/analytics/AnalyticsModuleSettings.h"
#include "modules/analytics/AnalyticsModuleTracker.h"

namespace Brisk::Analytics {

void RegisterAnalyticsTypes() {
    engine::TypeRegistry::RegisterAsset<AnalyticsModuleSettings>("AnalyticsModuleSettings");
    engine::TypeRegistry::RegisterAsset<AnalyticsModuleTracker>("AnalyticsModuleTracker");
}

}  // namespace Brisk::Analytics
