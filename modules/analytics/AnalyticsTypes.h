#pragma once
// Registers the analytics asset types by name (settings and the module's tracker).
namespace Brisk::Analytics {

void RegisterAnalyticsTypes();

}  // namespace Brisk::Analytics
