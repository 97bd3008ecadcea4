#pragma once
// Which jobs a service car's roads lead to: the island of the road by the car against the job's.
// A job on another island is passed over; where either island is not known (no routing, no road
// yet), nothing is ruled out and the car tries as it did before.
#include "engine/core/Math.h"

namespace Game {

class Car;
class Crossroad;
class PlaceIsland;
class RoadIslands;

class JobReach {
public:
    // Rules nothing out.
    JobReach() = default;
    // For the car where it is now; `kept` remembers its island while it does not move.
    static JobReach Of(const Car& car, PlaceIsland& kept);

    // A job at a place off the road, its island kept in `job`.
    bool Allows(PlaceIsland& job, const engine::Vec3& place) const;
    // A job on a segment, by a crossroad at its end.
    bool Allows(const Crossroad* crossroad) const;
    int island() const { return m_island; }

private:
    bool Allows(int jobIsland) const;

    const RoadIslands* m_islands = nullptr;
    int m_island = -1;
};

}  // namespace Game
