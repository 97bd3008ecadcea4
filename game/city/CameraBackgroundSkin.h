#pragma once
// The background (sky) colour of a camera per skin: m_camera, or the main camera when unset.
#include "engine/core/Math.h"
#include "engine/world/Camera.h"
#include "game/city/SkinApplier.h"

namespace Game {

class CameraBackgroundSkin final : public SkinApplier<engine::Color> {
public:
    void SetCamera(engine::Camera* camera) { m_camera = camera; }

    static void Reflect(engine::TypeBuilder<CameraBackgroundSkin>& t);

protected:
    void ApplySkin(const engine::Color& skin) override;

private:
    engine::Ref<engine::Camera> m_camera;
};

}  // namespace Game
