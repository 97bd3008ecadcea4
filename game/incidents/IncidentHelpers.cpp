/*
 * Gives the incidents delayed destruction, random draws and directions that cope with missing or
 * degenerate input.
 */
#include "game/incidents/IncidentHelpers.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/animation/TweenManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Rng.h"

namespace Game {

void IncidentHelpers::DestroyLater(engine::GameObject& object, float seconds) {
    engine::TweenManager* tweens = engine::TweenManager::Current();
    // Without a tween manager nothing could run the delay, so the object is destroyed at once.
    if (!tweens || seconds <= 0) {
        engine::Object::Destroy(&object);
        return;
    }
    tweens->DelayedCall(seconds, [target = engine::Ref<engine::GameObject>(&object)] {
        if (engine::GameObject* o = target.Get()) engine::Object::Destroy(o);
    });
}

float IncidentHelpers::RandomIn(const engine::Vec2& range) {
    // Sorting the ends makes (60, 30) draw from the same range as (30, 60).
    return engine::Random::Range(std::min(range.x, range.y), std::max(range.x, range.y));
}

engine::Vec3 IncidentHelpers::Direction(const engine::Vec3& from, const engine::Vec3& to) {
    const engine::Vec3 d = to - from;
    const float length = glm::length(d);
    // From the origin to (3, 0, 4) the length is 5 and the result (0.6, 0, 0.8); the threshold
    // avoids dividing by zero.
    return length > 0.00001f ? d / length : engine::Vec3(0);
}

}  // namespace Game
