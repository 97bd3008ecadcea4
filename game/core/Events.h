#pragma once
// The event records carried by the bus. Plain values, posted by value and delivered by const
// reference. Engine objects are held as weak handles, so a kept event never dangles.
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Object.h"

namespace Game {

class ProtectedTime;
class RoadNode;

struct OnBuildingSlotLevelChanged {
    std::string slotId;
};

struct OnRoadConnectionBuilt {
    // The node at the far end of the connection that was just built.
    engine::Ref<RoadNode> toNode;
};

struct OnMoneySpent {
    float moneySpent = 0;
};

struct OnMoneyReceived {
    float moneyReceived = 0;
};

struct OnOfflineIncomeReceived {
    float moneyReceived = 0;
};

struct OnPopulationValueUpdated {
    int currentPopulation = 0;
};

struct OnPopulationMilestoneUpdated {
    int currentMilestone = 0;
    int currentPopulation = 0;
};

struct OnNewPriorityFire {};

struct OnClickEvent {
    // World point of a click on empty ground.
    glm::vec3 position{0.0f};
};

struct OnSkinSwitch {
    int skinIndex = 0;
    // Process-wide request to switch the skin; not part of the posted value.
    static inline bool shouldSwitchSkin = false;
};

struct OnProtectedTimeChanged {
    engine::Ref<ProtectedTime> protectedTime;
};

struct OnNewSessionStarted {};

struct OnApplicationPaused {};

}  // namespace Game
