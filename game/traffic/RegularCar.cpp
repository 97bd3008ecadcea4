/*
 * Sends a decorative car along one random walk over the crossroads and removes it near the end.
 * Init builds the whole walk up front and hands it to the Car component, which does the driving.
 * Each update then compares the time left on the way with the spawn time, and a one-way flag makes
 * the shrinking and the destruction start once.
 */
#include "game/traffic/RegularCar.h"

#include <vector>

#include "engine/animation/TransformTweens.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/traffic/Car.h"
#include "game/traffic/Crossroad.h"

namespace Game {

void RegularCar::Reflect(engine::TypeBuilder<RegularCar>& t) {
    t.Field("m_spawnTime", &RegularCar::m_spawnTime)
        .Field("m_car", &RegularCar::m_car)
        .Field("m_selfTransform", &RegularCar::m_selfTransform);
}

void RegularCar::Awake() {
    ObjectTrackerExtensions::Track<RegularCar>(this);
    if (!m_car) m_car = GetComponent<Car>();
    if (!m_selfTransform) m_selfTransform = &transform();
}

Car* RegularCar::car() const {
    return m_car.Get();
}

void RegularCar::Init(bool instantSpawn) {
    Car* motion = m_car.Get();
    if (!motion) {
        engine::Log::Error("[Traffic] A regular car without a Car component cannot drive");
        return;
    }
    std::vector<Crossroad*> entries;
    for (Crossroad* c : ObjectTracker::Get<Crossroad>())
        if (c->isDeadlock()) entries.push_back(c);
    if (entries.empty()) {
        engine::Log::Error("No entries to the city!");
        return;
    }
    std::vector<RoutePoint> path;
    path.push_back(RoutePoint::AtCrossroad(
        entries[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(entries.size())))]));
    std::vector<Crossroad*> candidates;
    // Up to kMaxWalk crossroads follow the entry, so the path holds at most 201 points and a long
    // walk may end inside the city.
    for (int i = 0; i < kMaxWalk; ++i) {
        Crossroad* last = path.back().crossroad1.Get();
        if (!last) break;
        // The entry is a dead end itself, so the size test lets the walk leave it.
        if (path.size() > 1 && last->isDeadlock()) break;
        const Crossroad* before = path.size() > 1 ? path[path.size() - 2].crossroad1.Get() : nullptr;
        candidates.clear();
        for (const DirectConnection& c : last->directConnections())
            if (Crossroad* n = c.node.Get(); n && n != before) candidates.push_back(n);
        if (candidates.empty()) break;
        path.push_back(RoutePoint::AtCrossroad(
            candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))]));
    }
    engine::Transform& self = m_selfTransform.Get() ? *m_selfTransform.Get() : transform();
    // The start is read here because the path is moved away at the end.
    motion->selfTransform().SetPosition(path.front().position);
    if (!instantSpawn) {
        self.SetLocalScale(engine::Vec3(0));
        engine::DOScale(self, 1.0f, m_spawnTime).SetEase(engine::Ease::OutBack);
    }
    motion->FollowPath(std::move(path));
}

void RegularCar::Update() {
    if (Car* motion = m_car.Get()) MaybeDestroyCarLater(motion->distanceToDestination);
}

void RegularCar::MaybeDestroyCarLater(float distanceTillNextNode) {
    if (m_willBeDestroyed) return;
    const Car* motion = m_car.Get();
    const float speed = motion ? motion->speed() : 0;
    // A standing car gives t = 0, which avoids the division and leads to immediate destruction
    // below.
    const float t = speed > 0 ? distanceTillNextNode / speed : 0;
    // With a spawn time of 1, distance 2 at speed 2 gives t = 1, within 1.05, and the shrinking
    // lasts 0.95 seconds.
    if (t > m_spawnTime + 0.05f) return;
    m_willBeDestroyed = true;
    engine::Transform& self = m_selfTransform.Get() ? *m_selfTransform.Get() : transform();
    // Ends a grow-in still running, which would otherwise compete for the same scale.
    engine::DOKill(self);
    const float duration = t - 0.05f;
    if (duration <= 0) {
        engine::Object::Destroy(&gameObject());
        return;
    }
    engine::GameObject* object = &gameObject();
    engine::DOScale(self, 0.0f, duration)
        .SetEase(engine::Ease::InBack)
        .OnComplete([object = engine::Ref<engine::GameObject>(object)] {
            if (engine::GameObject* o = object.Get()) engine::Object::Destroy(o);
        });
}

}  // namespace Game
