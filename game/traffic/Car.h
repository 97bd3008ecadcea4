#pragma once
// What every car carries: a path of route points and the motion along it, faster on evolved roads
// and slow on damaged ones. Planning finds the nearest built road, chooses the crossroads at both
// ends and follows the routing tables between them.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "game/traffic/EvolvedRoadSpeedCoefficient.h"
#include "game/traffic/RoutePoint.h"

namespace Game {

class Crossroad;
class IDamagedRoads;
class RoadConnectionBuilder;

class Car : public engine::Component {
public:
    // Far more than any way through the city; what a distance is before anything is found.
    static constexpr float kFar = 100500.0f;
    // Hops the path builder follows at most.
    static constexpr int kMaxHops = 200;

    // The nearest point on a built segment; off-road at the position itself when there is none.
    static RoutePoint NearestRoad(const engine::Vec3& position);

    // Plans from the road nearest to the car to the point (through the road nearest to it when it
    // is off the road, ending at the point itself). False leaves the car with an empty path.
    bool GoToPoint(const RoutePoint& point);
    bool GoToPoint(const engine::Vec3& position);
    bool GoToPoint(Crossroad* destination);
    // Whether GoToPoint(point) would find both roads and a way between their crossroads, without
    // planning (no path is made or changed).
    bool CanPlanTo(const RoutePoint& point) const;
    // Drives onto the road next to the target, a little apart from other cars sent there.
    bool GetCloseToThePoint(const engine::Vec3& targetPosition);
    // Appends an off-road point (plans to it when the path is empty).
    void AddPointToPath(const engine::Vec3& position);
    // Drops the last point unless that would leave less than 0.2 of way.
    bool TryRemovingLastPathPointButDontStop();
    // Takes the list as the path; the way to its first point is not counted.
    void FollowPath(std::vector<RoutePoint> points);
    void Stop();

    // The factor of the segment the car is on: damaged, or by its evolution level (at least 1).
    float RoadSpeedCoefficient() const;
    float speed() const { return m_speed * RoadSpeedCoefficient(); }
    float baseSpeed() const { return m_speed; }
    bool isMoving() const { return !m_path.empty(); }
    int pointsInPath() const { return static_cast<int>(m_path.size()); }
    const std::vector<RoutePoint>& path() const { return m_path; }
    Crossroad* previousCrossroad() const;

    engine::Vec3 position() const;
    engine::Transform& selfTransform() const;

    // Way still to drive, in world units.
    float distanceToDestination = 0;
    // Unit direction the car faces.
    engine::Vec3 forwardDirection{0, 0, 1};
    // On a damaged segment (factor below 0.8).
    bool badRoad = false;

    static void Reflect(engine::TypeBuilder<Car>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    // The roads by the car and by the point, and the crossroads to go between.
    struct Ends {
        RoutePoint next, last;
        Crossroad* a = nullptr;
        Crossroad* b = nullptr;
        float cost = kFar;
    };
    bool ChooseEnds(const RoutePoint& point, Ends& ends) const;
    float FactorOf(const Crossroad* from, const Crossroad* to) const;
    RoadConnectionBuilder* Builder() const;
    IDamagedRoads* DamagedRoads() const;

    float m_speed = 2;
    float m_badRoadCoefficient = 0.3f;
    std::vector<EvolvedRoadSpeedCoefficient> m_roadSpeedCoefficients;
    engine::Ref<engine::Transform> m_selfTransform;
    std::vector<RoutePoint> m_path;
    engine::Ref<Crossroad> m_previousCrossroad;

    // Found once through the tracker and kept, so driving walks no pools.
    mutable engine::Ref<RoadConnectionBuilder> m_builder;
    mutable engine::Ref<IDamagedRoads> m_damagedRoads;
    // The level of the segment last driven, until the car leaves it or any segment's level changes.
    struct SegmentLevel {
        engine::ObjectId from, to;
        uint64_t version = 0;
        int level = 0;
    };
    mutable SegmentLevel m_segmentLevel;
};

}  // namespace Game
