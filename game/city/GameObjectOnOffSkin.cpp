#include "game/city/GameObjectOnOffSkin.h"

namespace Game {

void GameObjectOnOffSkin::Reflect(engine::TypeBuilder<GameObjectOnOffSkin>& t) {
    t.Base<SkinApplier<engine::Ref<engine::GameObject>>>();
}

void GameObjectOnOffSkin::ApplySkin(const engine::Ref<engine::GameObject>& skin) {
    engine::GameObject* shown = skin.Get();
    // Off first, so two alternatives are never active together; an object listed twice stays on.
    for (const auto& entry : skins()) {
        engine::GameObject* object = entry.Get();
        if (object != nullptr && object != shown) object->SetActive(false);
    }
    if (shown != nullptr) shown->SetActive(true);
}

}  // namespace Game
