#pragma once
// Where to put things over an object: coins over a put-out fire, flames and the spray's aim over a
// house, goods over a car.
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace Game {

class TransformExtensions {
public:
    TransformExtensions() = delete;

    // The centre of the box around every active mesh of t and its children (started at t's
    // position with no size), at the box's top. Walks the hierarchy: not for per-frame use.
    static engine::Vec3 GetTopPointOfBoundingBoxMesh(const engine::Transform& t);
    // The same, leaving out the subtree under `skip` (an effect that sits on top of its parent).
    static engine::Vec3 GetTopPointOfBoundingBoxMesh(const engine::Transform& t,
                                                     const engine::Transform* skip);
};

}  // namespace Game
