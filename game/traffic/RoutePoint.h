#pragma once
// A point of a car's path: off the road (no crossroad), a crossroad (crossroad1 only), or a point
// on the built segment between crossroad1 and crossroad2.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Game {

class Crossroad;

struct RoutePoint {
    engine::Vec3 position{0};
    engine::Ref<Crossroad> crossroad1;
    engine::Ref<Crossroad> crossroad2;

    static RoutePoint OffRoad(const engine::Vec3& position) { return {position, {}, {}}; }
    static RoutePoint AtCrossroad(Crossroad* crossroad);
    static RoutePoint OnRoad(const engine::Vec3& position, Crossroad* from, Crossroad* to);

    // A crossroad that has gone counts as none, so such a point is driven to as an off-road one.
    bool offRoad() const { return !Alive(crossroad1); }
    bool isCrossroad() const { return Alive(crossroad1) && !Alive(crossroad2); }
    bool isRoad() const { return Alive(crossroad1) && Alive(crossroad2); }

private:
    static bool Alive(const engine::Ref<Crossroad>& c) { return engine::FindObject(c.Id()) != nullptr; }
};

}  // namespace Game
