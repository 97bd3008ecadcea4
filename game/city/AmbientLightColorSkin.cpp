/*
 * Passes the skin's colour to the static RenderSettings, so instances share one ambient light and
 * the last colour applied holds.
 */
#include "game/city/AmbientLightColorSkin.h"

#include "engine/world/RenderSettings.h"

namespace Game {

void AmbientLightColorSkin::Reflect(engine::TypeBuilder<AmbientLightColorSkin>& t) {
    t.Base<SkinApplier<engine::Color>>();
}

void AmbientLightColorSkin::ApplySkin(const engine::Color& skin) {
    engine::RenderSettings::SetAmbientLight(skin);
}

}  // namespace Game
