#include "game/input/RaycastUtilities.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Game {
namespace {

std::vector<engine::Graphic*>& SharedHits() {
    static std::vector<engine::Graphic*> hits;
    return hits;
}

}  // namespace

PointerData RaycastUtilities::ScreenPosToPointerData(const engine::Vec2& screenPos) {
    return PointerData{screenPos};
}

engine::GameObject* RaycastUtilities::UIRaycast(const engine::Vec2& screenPos) {
    const PointerData pointer = ScreenPosToPointerData(screenPos);
    std::vector<engine::Graphic*>& hits = SharedHits();
    engine::EventSystem::RaycastAll(pointer.position, hits);
    engine::GameObject* topmost = hits.empty() ? nullptr : &hits.front()->gameObject();
    // Pointers into the hit list must not outlive the call: graphics may be destroyed later.
    hits.clear();
    return topmost;
}

}  // namespace Game
