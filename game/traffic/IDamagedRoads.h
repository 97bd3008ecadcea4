#pragma once
// Which road segments are damaged, as cars see it. The damaged-roads manager implements it on a
// component registered with ObjectTrackerExtensions::Track<IDamagedRoads>(this); without one no
// segment is damaged.
#include "engine/core/Component.h"

namespace Game {

class Crossroad;

class IDamagedRoads : public engine::Component {
public:
    // The segment between the two crossroads, in either order.
    virtual bool IsDestroyed(const Crossroad* from, const Crossroad* to) const = 0;
};

}  // namespace Game
