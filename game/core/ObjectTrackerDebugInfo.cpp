/*
 * Copies the state of the tracker's pools into plain values, so the result keeps no pointer into a
 * pool.
 */
#include "game/core/ObjectTrackerDebugInfo.h"

#include <algorithm>

#include "game/core/ObjectTracker.h"

namespace Game {

std::vector<ObjectTrackerDebugInfo::PoolInfo> ObjectTrackerDebugInfo::DescribePools() const {
    std::vector<PoolInfo> pools;
    for (const std::type_index& type : ObjectTracker::GetKnownTypes()) {
        const ObjectsPool* pool = ObjectTracker::FindPool(type);
        if (!pool) continue;
        // Counting leaves holes out without closing them up, so 5 slots with 2 holes give 3, even
        // during a walk.
        pools.push_back({type.name(), pool->Count(), pool->isLocked(),
                         static_cast<int>(pool->delayedOperations().size())});
    }
    std::sort(pools.begin(), pools.end(),
              [](const PoolInfo& a, const PoolInfo& b) { return a.type < b.type; });
    return pools;
}

}  // namespace Game
