/*
 * Compares the road island of a car with that of a job, treating an unknown island on either side
 * as reachable.
 */
#include "game/incidents/JobReach.h"

#include "game/core/ObjectTracker.h"
#include "game/traffic/Car.h"
#include "game/traffic/PlaceIsland.h"
#include "game/traffic/RoadIslands.h"
#include "game/traffic/RoutingManager.h"

namespace Game {

JobReach JobReach::Of(const Car& car, PlaceIsland& kept) {
    JobReach reach;
    RoutingManager* routing = ObjectTracker::GetAny<RoutingManager>();
    if (!routing) return reach;
    const RoadIslands& islands = routing->islands();
    reach.m_island = kept.Of(islands, car.position());
    // Set only with a known car island, so a null table alone means that nothing is ruled out.
    if (reach.m_island != RoadIslands::kNoIsland) reach.m_islands = &islands;
    return reach;
}

// For a car on island 2, a job on 2 or on no known island passes and one on 3 does not.
bool JobReach::Allows(int jobIsland) const {
    return jobIsland == RoadIslands::kNoIsland || jobIsland == m_island;
}

bool JobReach::Allows(PlaceIsland& job, const engine::Vec3& place) const {
    return !m_islands || Allows(job.Of(*m_islands, place));
}

bool JobReach::Allows(const Crossroad* crossroad) const {
    return !m_islands || !crossroad || Allows(m_islands->IslandOf(crossroad));
}

}  // namespace Game
