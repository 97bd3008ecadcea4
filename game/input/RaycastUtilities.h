#pragma once
// The interface under a screen point, for deciding whether a touch belongs to the world.
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace Game {

// What the interface hit test is asked with.
struct PointerData {
    engine::Vec2 position{0};  // screen pixels, origin bottom-left
};

class RaycastUtilities {
public:
    RaycastUtilities() = delete;

    // The object of the topmost interface ray-cast target under the point, or null. Reuses one
    // hit list, so a call allocates nothing once the list has grown.
    static engine::GameObject* UIRaycast(const engine::Vec2& screenPos);
    static PointerData ScreenPosToPointerData(const engine::Vec2& screenPos);
};

}  // namespace Game
