#include "game/city/CameraBackgroundSkin.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"

namespace Game {

void CameraBackgroundSkin::Reflect(engine::TypeBuilder<CameraBackgroundSkin>& t) {
    t.Base<SkinApplier<engine::Color>>().Field("m_camera", &CameraBackgroundSkin::m_camera);
}

void CameraBackgroundSkin::ApplySkin(const engine::Color& skin) {
    // A set camera that is gone is a broken scene; an unset one means "whatever camera is main".
    engine::Camera* target = m_camera.IsSet() ? m_camera.Get() : engine::Camera::main();
    if (target == nullptr) {
        engine::Log::Error(fmt::format("[Skin] '{}': no camera to colour", ownerName()));
        return;
    }
    target->SetBackgroundColor(skin);
}

}  // namespace Game
