#pragma once
// The scene's ambient light colour per skin.
#include "engine/core/Math.h"
#include "game/city/SkinApplier.h"

namespace Game {

class AmbientLightColorSkin final : public SkinApplier<engine::Color> {
public:
    static void Reflect(engine::TypeBuilder<AmbientLightColorSkin>& t);

protected:
    void ApplySkin(const engine::Color& skin) override;
};

}  // namespace Game
