/*
 * Builds path points whose set crossroads decide how they are classed.
 */
#include "game/traffic/RoutePoint.h"

#include "game/traffic/Crossroad.h"

namespace Game {

// Null gives a point at the origin that counts as off-road.
RoutePoint RoutePoint::AtCrossroad(Crossroad* crossroad) {
    if (!crossroad) return {};
    return {crossroad->position(), crossroad, {}};
}

RoutePoint RoutePoint::OnRoad(const engine::Vec3& position, Crossroad* from, Crossroad* to) {
    return {position, from, to};
}

}  // namespace Game
