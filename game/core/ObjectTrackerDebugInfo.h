#pragma once
// Debug-build component on the persistent "ObjectTrackerDebugInfo" object. No behaviour of its own;
// it describes the registry for a debug page.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Game {

class ObjectTrackerDebugInfo : public engine::Component {
public:
    struct PoolInfo {
        std::string type;  // implementation-defined type name
        int count = 0;     // entries, disabled and destroyed-but-listed included
        bool locked = false;
        int delayedOperations = 0;
    };
    // One line per known type, sorted by type name so the page stays steady.
    std::vector<PoolInfo> DescribePools() const;
};

}  // namespace Game
