/*
 * Plans a car's way over the road network and moves the car along it frame by frame. Planning
 * projects the car and the target onto their nearest segments, picks the cheapest pair of
 * crossroads between them and asks each crossroad for the next one, filling the path. Update then
 * consumes the path from the front, remembering the crossroad left behind. That crossroad and the
 * first path point together name the segment being driven, which sets the speed factor. The
 * remaining distance is kept up to date beside the path, so code that changes one must change the
 * other.
 */
#include "game/traffic/Car.h"

#include <fmt/format.h>

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/traffic/Crossroad.h"
#include "game/traffic/IDamagedRoads.h"
#include "game/traffic/RoadConnection.h"
#include "game/traffic/RoadConnectionBuilder.h"
#include "game/traffic/RoadNode.h"

namespace Game {

namespace {
// Within this of a point the car keeps its heading, so it does not spin on the spot.
constexpr float kTurnDistance = 0.1f;
// The first planned point is dropped when the car is about at the first crossroad anyway.
constexpr float kDropFirstPoint = 0.05f;
// Cars sent to one place spread along the segment by up to this much.
constexpr float kSpread = 0.2f;
// How far from the road towards the target a car parks next to it.
constexpr float kStepOffRoad = 0.15f;
constexpr float kMinimumWayLeft = 0.2f;
}  // namespace

void Car::Reflect(engine::TypeBuilder<Car>& t) {
    t.Field("m_speed", &Car::m_speed)
        .Field("m_badRoadCoefficient", &Car::m_badRoadCoefficient)
        .Field("m_roadSpeedCoefficients", &Car::m_roadSpeedCoefficients)
        .Field("m_selfTransform", &Car::m_selfTransform);
}

void Car::Awake() {
    ObjectTrackerExtensions::Track<Car>(this);
    if (!m_selfTransform) m_selfTransform = &transform();
    forwardDirection = selfTransform().forward();
}

Crossroad* Car::previousCrossroad() const {
    return m_previousCrossroad.Get();
}

// Falls back to the component's own transform whenever the configured one is unset or gone, so the
// result can always be used.
engine::Transform& Car::selfTransform() const {
    engine::Transform* t = m_selfTransform.Get();
    return t ? *t : transform();
}

engine::Vec3 Car::position() const {
    return selfTransform().position();
}

// Projects the position onto each segment and keeps the closest. For a segment from (0,0,0) to
// (10,0,0) and a position of (4,0,3), t is 0.4, the projection (4,0,0) and the distance 3. A
// projection within 1% of either end counts as the crossroad itself.
RoutePoint Car::NearestRoad(const engine::Vec3& position) {
    RoutePoint result = RoutePoint::OffRoad(position);
    float best = kFar;
    for (Crossroad* c : ObjectTracker::Get<Crossroad>()) {
        const engine::Vec3 a = c->position();
        for (const DirectConnection& connection : c->directConnections()) {
            Crossroad* n = connection.node.Get();
            // Each segment once, from its end with the smaller identifier.
            if (!n || n->GetInstanceID() < c->GetInstanceID()) continue;
            const engine::Vec3 v = n->position() - a;
            const float lengthSquared = glm::dot(v, v);
            float t = 0;
            engine::Vec3 projection = a;
            // Ends that nearly coincide would make the division below blow up, so such a segment
            // is treated as the single point a.
            if (lengthSquared > 0.001f) {
                t = std::clamp(glm::dot(position - a, v) / lengthSquared, 0.0f, 1.0f);
                projection = a + v * t;
            }
            const float dist = glm::distance(position, projection);
            if (!(dist < best)) continue;
            best = dist;
            if (t < 0.01f)
                result = RoutePoint::AtCrossroad(c);
            else if (t > 0.99f)
                result = RoutePoint::AtCrossroad(n);
            else
                result = RoutePoint::OnRoad(projection, c, n);
        }
    }
    return result;
}

// Tries up to four pairs of segment ends. A pair's cost is the way from the car's road point to
// the first crossroad, the way between the crossroads, and the way from the second to the target's
// road point. Ends 2 and 3 away with 20 between cost 25 and lose to ends 8 and 4 away with 10
// between, which cost 22. The legs from the car to the road and from the road to an off-road
// target are left out.
bool Car::ChooseEnds(const RoutePoint& point, Ends& ends) const {
    ends.next = NearestRoad(position());
    if (ends.next.offRoad()) return false;
    ends.last = point.offRoad() ? NearestRoad(point.position) : point;
    if (ends.last.offRoad()) return false;

    const RoutePoint& next = ends.next;
    const RoutePoint& last = ends.last;
    Crossroad* a = nullptr;
    Crossroad* b = nullptr;
    float best = kFar;
    Crossroad* const nextEnds[2] = {next.crossroad1.Get(), next.crossroad2.Get()};
    Crossroad* const lastEnds[2] = {last.crossroad1.Get(), last.crossroad2.Get()};
    for (Crossroad* first : nextEnds) {
        for (Crossroad* second : lastEnds) {
            if (!first || !second) continue;
            float cost = glm::distance(next.position, first->position()) +
                         glm::distance(last.position, second->position());
            // Skips the connection query when the end legs alone already cost as much as the best
            // pair.
            if (!(cost < best)) continue;
            if (first != second) {
                float between = 0;
                if (!first->IsConnected(second, between)) continue;
                cost += between;
                if (!(cost < best)) continue;
            }
            a = first;
            b = second;
            best = cost;
        }
    }
    ends.a = a;
    ends.b = b;
    ends.cost = best;
    // a and b are set together, so a result of true means both are there.
    return a != nullptr;
}

// Makes the same choice as GoToPoint but does not follow the crossroads, so GoToPoint can still
// fail after true if NextCrossroad leads nowhere.
bool Car::CanPlanTo(const RoutePoint& point) const {
    Ends ends;
    return ChooseEnds(point, ends);
}

// A full path reads: road point by the car, first crossroad, the crossroads between, last
// crossroad, road point by the target, and the target itself if it is off the road.
bool Car::GoToPoint(const RoutePoint& point) {
    m_path.clear();
    const engine::Vec3 from = position();
    Ends ends;
    if (!ChooseEnds(point, ends)) return false;
    const RoutePoint& next = ends.next;
    const RoutePoint& last = ends.last;
    Crossroad* const a = ends.a;
    Crossroad* const b = ends.b;
    const float best = ends.cost;

    if (glm::distance(next.position, a->position()) > kDropFirstPoint) m_path.push_back(next);
    m_path.push_back(RoutePoint::AtCrossroad(a));
    Crossroad* at = a;
    bool arrived = at == b;
    // The hop limit ends the walk if the crossroads' answers run in a circle.
    for (int hop = 0; !arrived && hop < kMaxHops; ++hop) {
        Crossroad* following = at->NextCrossroad(b);
        if (!following) break;
        m_path.push_back(RoutePoint::AtCrossroad(following));
        at = following;
        arrived = at == b;
    }
    if (!arrived) {
        // The tables lead nowhere from here: the car drives as far as they go and stops there.
        engine::Log::Warning(
            fmt::format("[Routing] '{}' found no way on from crossroad {} to {}; it stops there",
                        gameObject().name(), at->id, b->id));
        // The chosen cost covers the whole way, which is not driven here, so the distance is added
        // up from the points actually in the path. The path is kept although the result is false,
        // so the car still moves.
        float way = glm::distance(from, m_path.front().position);
        for (size_t i = 1; i < m_path.size(); ++i)
            way += glm::distance(m_path[i - 1].position, m_path[i].position);
        distanceToDestination = way;
        return false;
    }
    m_path.push_back(last);
    if (point.offRoad()) m_path.push_back(point);
    // The cost lacks the legs off the road, which are added here. For a target on the road, last
    // is the point itself and its leg is 0.
    distanceToDestination =
        best + glm::distance(from, next.position) + glm::distance(last.position, point.position);
    return true;
}

bool Car::GoToPoint(const engine::Vec3& position) {
    return GoToPoint(RoutePoint::OffRoad(position));
}

bool Car::GoToPoint(Crossroad* destination) {
    if (!destination) {
        m_path.clear();
        return false;
    }
    return GoToPoint(RoutePoint::AtCrossroad(destination));
}

bool Car::GetCloseToThePoint(const engine::Vec3& targetPosition) {
    RoutePoint p = NearestRoad(targetPosition);
    if (p.offRoad()) return false;
    if (p.isRoad()) {
        const engine::Vec3 c1 = p.crossroad1->position(), c2 = p.crossroad2->position();
        const float toFirst = glm::distance(p.position, c1);
        const float toSecond = glm::distance(p.position, c2);
        const float length = glm::distance(c1, c2);
        const engine::Vec3 u = length < 0.00001f ? engine::Vec3(0) : (c2 - c1) / length;
        // The limits keep the shifted point on its segment: 0.1 from the first end and 5 from the
        // second, the shift lies between -0.1 and 0.2.
        p.position += u * engine::Random::Range(std::max(-toFirst, -kSpread), std::min(toSecond, kSpread));
    }
    if (!GoToPoint(p)) return false;
    const engine::Vec3 towards = targetPosition - p.position;
    const float gap = glm::length(towards);
    // From (4,0,0) towards a target at (4,0,3) the car ends at (4,0,0.15). A target on the road
    // point itself gives no direction, so no step is taken.
    AddPointToPath(gap < 0.00001f ? p.position : p.position + towards / gap * kStepOffRoad);
    return true;
}

// With a path in place the new point is joined by a straight line, without looking for roads.
void Car::AddPointToPath(const engine::Vec3& position) {
    if (m_path.empty()) {
        GoToPoint(position);
        return;
    }
    distanceToDestination += glm::distance(m_path.back().position, position);
    m_path.push_back(RoutePoint::OffRoad(position));
}

// With 1.0 to go and a last leg of 0.5 the point is dropped and 0.5 remains; with 0.6 to go only
// 0.1 would remain, so it stays. The last remaining point is never removed, so the path cannot
// become empty here.
bool Car::TryRemovingLastPathPointButDontStop() {
    if (m_path.size() <= 1) return false;
    const float left =
        distanceToDestination - glm::distance(m_path[m_path.size() - 2].position, m_path.back().position);
    if (left < kMinimumWayLeft) return false;
    distanceToDestination = left;
    m_path.pop_back();
    return true;
}

void Car::FollowPath(std::vector<RoutePoint> points) {
    m_path = std::move(points);
    float way = 0;
    for (size_t i = 1; i < m_path.size(); ++i)
        way += glm::distance(m_path[i - 1].position, m_path[i].position);
    distanceToDestination = way;
}

// The crossroad behind is kept, so the next path can get its road factor from the start.
void Car::Stop() {
    m_path.clear();
    distanceToDestination = 0;
}

// Looks again if the kept builder is gone, and on each call while none exists.
RoadConnectionBuilder* Car::Builder() const {
    RoadConnectionBuilder* builder = m_builder.Get();
    if (!builder) {
        builder = ObjectTracker::GetAny<RoadConnectionBuilder>();
        m_builder = builder;
    }
    return builder;
}

IDamagedRoads* Car::DamagedRoads() const {
    IDamagedRoads* damaged = m_damagedRoads.Get();
    if (!damaged) {
        damaged = ObjectTracker::GetAny<IDamagedRoads>();
        m_damagedRoads = damaged;
    }
    return damaged;
}

float Car::FactorOf(const Crossroad* from, const Crossroad* to) const {
    // Damage is asked for on every call because the remembered level does not cover it. It
    // outranks any evolution bonus.
    if (const IDamagedRoads* damaged = DamagedRoads(); damaged && damaged->IsDestroyed(from, to))
        return m_badRoadCoefficient;
    if (m_roadSpeedCoefficients.empty()) return 1;
    const uint64_t version = RoadConnection::LevelsVersion();
    SegmentLevel& known = m_segmentLevel;
    // The key has a direction, so driving the same segment the other way looks the level up again.
    if (known.from != from->Id() || known.to != to->Id() || known.version != version) {
        const RoadConnectionBuilder* builder = Builder();
        known = {from->Id(), to->Id(), version,
                 builder ? builder->RoadEvolutionLevel(from->node(), to->node()) : 0};
    }
    const int level = known.level;
    float result = 1;
    // The highest value among the levels reached wins, whatever the order of entries. With 1.2 at
    // level 1 and 1.5 at level 3, a level 2 road gives 1.2. Values below 1 have no effect.
    for (const EvolvedRoadSpeedCoefficient& entry : m_roadSpeedCoefficients)
        if (entry.level <= level) result = std::max(result, entry.value);
    return result;
}

// Gives 1 whenever the segment can't be named: no path, no crossroad behind, an off-road point
// ahead, or a road point whose segment does not include the crossroad behind.
float Car::RoadSpeedCoefficient() const {
    const Crossroad* previous = m_previousCrossroad.Get();
    if (m_path.empty() || !previous) return 1;
    const RoutePoint& first = m_path.front();
    if (first.offRoad()) return 1;
    const Crossroad* to = nullptr;
    if (first.isCrossroad()) {
        to = first.crossroad1.Get();
    } else {
        // On the first or last leg: the segment from the crossroad behind to the other end.
        const Crossroad* c1 = first.crossroad1.Get();
        const Crossroad* c2 = first.crossroad2.Get();
        if (previous == c1)
            to = c2;
        else if (previous == c2)
            to = c1;
    }
    if (!to || to == previous) return 1;
    return FactorOf(previous, to);
}

void Car::Update() {
    if (m_path.empty()) {
        badRoad = false;
        return;
    }
    // Read once per frame, so the rest of a step that passes a crossroad is driven at the old
    // segment's factor.
    const float k = RoadSpeedCoefficient();
    badRoad = k < 0.8f;
    float step = k * m_speed * engine::Engine::Get().deltaTime();
    distanceToDestination = std::max(0.0f, distanceToDestination - step);
    engine::Vec3 p = position();
    while (step > 0 && !m_path.empty()) {
        const RoutePoint& first = m_path.front();
        // Copied, because first is no longer valid after the erase below but the point is still
        // needed.
        const engine::Vec3 q = first.position;
        const float e = glm::distance(p, q);
        if (e > kTurnDistance) forwardDirection = (q - p) / e;
        // What is left of the step carries over to the next point: a step of 0.5 with a point 0.2
        // away goes 0.3 beyond it. A step that ends exactly on a point leaves it in the path, and
        // the next moving frame removes it.
        if (step > e) {
            if (first.offRoad()) {
                m_previousCrossroad.Reset();
            } else if (first.isCrossroad()) {
                m_previousCrossroad = first.crossroad1;
            } else {
                // A road point: the end of its segment that lies behind the car.
                const bool nextNamesFirst =
                    m_path.size() > 1 && m_path[1].crossroad1.Get() &&
                    (m_path[1].crossroad1 == first.crossroad1 || m_path[1].crossroad2 == first.crossroad1);
                // On a segment A-B with A named by the next point, the car is heading for A, so B
                // is behind.
                m_previousCrossroad = nextNamesFirst ? first.crossroad2 : first.crossroad1;
            }
            m_path.erase(m_path.begin());
            p = q;
            step -= e;
            continue;
        }
        p = e <= step || e <= 0 ? q : p + (q - p) / e * step;
        break;
    }
    selfTransform().SetPosition(p);
}

}  // namespace Game
