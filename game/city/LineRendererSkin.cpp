/*
 * Colours one line with the skin's single colour, or logs an error when the line is missing.
 */
#include "game/city/LineRendererSkin.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"

namespace Game {

void LineRendererSkin::Reflect(engine::TypeBuilder<LineRendererSkin>& t) {
    t.Base<SkinApplier<engine::Color>>().Field("m_lineRenderer", &LineRendererSkin::m_lineRenderer);
}

void LineRendererSkin::ApplySkin(const engine::Color& skin) {
    engine::LineRenderer* target = m_lineRenderer.Get();
    if (target == nullptr) {
        engine::Log::Error(
            fmt::format("[Skin] '{}': m_lineRenderer is not set or gone; nothing to colour", ownerName()));
        return;
    }
    // The same colour goes to both ends, so a skin cannot give the line a gradient.
    target->SetColors(skin, skin);
}

}  // namespace Game
