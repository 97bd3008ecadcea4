/*
 * Sends a car off to a dead end and removes its whole object once it has shrunk to nothing. Awake
 * picks the target, Update watches the driving time left, and StartDisappearing runs the shrink
 * whose completion destroys the object. The m_willBeDestroyed flag makes that last step happen
 * once, whether Update or an outside caller starts it.
 */
#include "game/traffic/CarStateGoAndDieSomewhere.h"

#include <algorithm>
#include <vector>

#include "engine/animation/TransformTweens.h"
#include "engine/platform/Rng.h"
#include "game/core/ObjectTracker.h"
#include "game/traffic/Car.h"
#include "game/traffic/Crossroad.h"

namespace Game {

namespace {
// The shrink ends this long before the car would reach its dead end.
constexpr float kEarlier = 0.05f;
// The shrink time of 1 s plus kEarlier, so the two have to change together.
constexpr float kStartBefore = 1.05f;
}  // namespace

void CarStateGoAndDieSomewhere::Awake() {
    m_car = GetComponent<Car>();
    Car* car = m_car.Get();
    if (!car) return;
    std::vector<Crossroad*> deadEnds;
    for (Crossroad* c : ObjectTracker::Get<Crossroad>())
        if (c->isDeadlock()) deadEnds.push_back(c);
    if (deadEnds.empty()) {
        car->Stop();
        return;
    }
    const auto pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(deadEnds.size())));
    // A stopped car is no longer moving, which makes the next Update start the shrink on the spot.
    if (!car->GoToPoint(deadEnds[pick])) car->Stop();
}

void CarStateGoAndDieSomewhere::Update() {
    if (m_willBeDestroyed) return;
    const Car* car = m_car.Get();
    if (car && car->isMoving()) {
        const float speed = car->speed();
        // Distance over speed is the driving time left: 3 units at speed 2 give 1.5 s, so the car
        // drives on. The speed check also keeps the division away from zero.
        if (speed > 0 && car->distanceToDestination / speed > kStartBefore) return;
    }
    StartDisappearing();
}

void CarStateGoAndDieSomewhere::StartDisappearing() {
    if (m_willBeDestroyed) return;
    m_willBeDestroyed = true;
    const Car* car = m_car.Get();
    float duration = m_disappearTime;
    // With 0.6 s of driving left the shrink lasts 0.55 s; with 1.04 s left it is capped at 1 -
    // 0.05 = 0.95 s. A standing car gets the full second.
    if (car && car->isMoving() && car->speed() > 0)
        duration = std::min(m_disappearTime, car->distanceToDestination / car->speed()) - kEarlier;
    engine::GameObject* object = &gameObject();
    engine::DOKill(object->transform());
    // Under 0.05 s from the target there is no time left to animate, so the object goes at once.
    if (duration <= 0) {
        engine::Object::Destroy(object);
        return;
    }
    engine::DOScale(object->transform(), 0.0f, duration)
        .SetEase(engine::Ease::InBack)
        .OnComplete([object = engine::Ref<engine::GameObject>(object)] {
            // The object may have been destroyed by something else during the shrink, hence the
            // Ref instead of a plain pointer.
            if (engine::GameObject* o = object.Get()) engine::Object::Destroy(o);
        });
}

}  // namespace Game
