/*
 * Colours one referenced light with the skin value chosen by the base class; without a light it
 * logs an error and changes nothing.
 */
#include "game/city/SceneLightSkin.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"

namespace Game {

void SceneLightSkin::Reflect(engine::TypeBuilder<SceneLightSkin>& t) {
    t.Base<SkinApplier<engine::Color>>().Field("m_light", &SceneLightSkin::m_light);
}

void SceneLightSkin::ApplySkin(const engine::Color& skin) {
    engine::Light* target = m_light.Get();
    if (target == nullptr) {
        engine::Log::Error(
            fmt::format("[Skin] '{}': m_light is not set or gone; nothing to colour", ownerName()));
        return;
    }
    target->SetColor(skin);
}

}  // namespace Game
