#pragma once
// Counts that make the city unhappy. The road network, damaged roads and fires each implement it
// on a component registered with ObjectTrackerExtensions::Track<IHappinessSource>(this); the
// happiness sums every live source, so a city without them counts nothing damaged.
#include "engine/core/Component.h"

namespace Game {

struct HappinessCounts {
    int roadConnections = 0;
    int damagedRoads = 0;
    int housesBurning = 0;
    int housesBurnt = 0;
    int housesTotal = 0;
};

class IHappinessSource : public engine::Component {
public:
    // Adds this source's share to the counts.
    virtual void AddHappinessCounts(HappinessCounts& counts) const = 0;
};

}  // namespace Game
