#pragma once
// Alternative objects per skin: the current skin's object is active, every other one of the list
// inactive. An entry may be empty (that skin shows none of them). The applier must not sit on or
// under one of its own objects, or switching that object off would also switch the applier off.
#include "engine/core/GameObject.h"
#include "game/city/SkinApplier.h"

namespace Game {

class GameObjectOnOffSkin final : public SkinApplier<engine::Ref<engine::GameObject>> {
public:
    static void Reflect(engine::TypeBuilder<GameObjectOnOffSkin>& t);

protected:
    void ApplySkin(const engine::Ref<engine::GameObject>& skin) override;
};

}  // namespace Game
