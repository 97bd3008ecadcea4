#pragma once
// Small shared pieces of the incidents: delayed removal of effect objects, random values in the
// authored (min, max) ranges, and ground-plane geometry.
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace Game {

class IncidentHelpers {
public:
    IncidentHelpers() = delete;

    // Destroys the object after `seconds` of game time, unless it is gone by then.
    static void DestroyLater(engine::GameObject& object, float seconds);
    // Uniform in the range, whichever way round its ends are given.
    static float RandomIn(const engine::Vec2& range);
    // Unit vector from `from` to `to`, or zero when they coincide.
    static engine::Vec3 Direction(const engine::Vec3& from, const engine::Vec3& to);
};

}  // namespace Game
