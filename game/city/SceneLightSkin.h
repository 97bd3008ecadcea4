/*
 * Holds a light reference next to the per-skin colours of its base, which picks the colour for an
 * index and hands it to ApplySkin.
 */
#pragma once
// The colour of one light per skin.
#include "engine/core/Math.h"
#include "engine/world/Light.h"
#include "game/city/SkinApplier.h"

namespace Game {

class SceneLightSkin final : public SkinApplier<engine::Color> {
public:
    engine::Light* light() const { return m_light.Get(); }
    void SetLight(engine::Light* light) { m_light = light; }

    static void Reflect(engine::TypeBuilder<SceneLightSkin>& t);

protected:
    void ApplySkin(const engine::Color& skin) override;

private:
    engine::Ref<engine::Light> m_light;
};

}  // namespace Game
