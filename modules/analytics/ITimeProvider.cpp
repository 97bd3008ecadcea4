/*
 * Turns the engine's UTC clock, read in milliseconds, into ticks through one shared provider that
 * holds no state.
 */
#include "modules/analytics/ITimeProvider.h"

#include "engine/core/Engine.h"

namespace Brisk::Analytics {

const UtcNowProvider& UtcNowProvider::instance() {
    static const UtcNowProvider provider;
    return provider;
}

UtcTime UtcNowProvider::time() const {
    return UtcTicks::FromMilliseconds(engine::Time::UtcNowMilliseconds());
}

}  // namespace Brisk::Analytics
