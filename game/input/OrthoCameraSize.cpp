/*
 * Turns the wanted area, the zoom level and the screen's aspect into half the visible height for
 * the camera rig. SetZoomLevel only stores its value; UpdateCameraSize, run from Awake and each
 * LateUpdate, passes it on. The last applied area and aspect are kept, so an unchanged frame
 * leaves the rig alone.
 */
#include "game/input/OrthoCameraSize.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/world/CameraRig.h"
#include "game/input/GeometryHelpers.h"

namespace Game {
namespace {

constexpr float kMinZoom = 0.01f;

float ScreenAspect() {
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    // A window without area would make the aspect zero or a division by zero.
    if (width <= 0 || height <= 0) return 1.0f;
    return static_cast<float>(width) / static_cast<float>(height);
}

}  // namespace

void OrthoCameraSize::Reflect(engine::TypeBuilder<OrthoCameraSize>& t) {
    t.Field("m_camera", &OrthoCameraSize::m_camera)
        .Field("m_size", &OrthoCameraSize::m_size)
        .Field("zoomLevel", &OrthoCameraSize::m_zoomLevel);
}

void OrthoCameraSize::Awake() {
    for (int axis = 0; axis < 2; ++axis) {
        if (std::isfinite(m_size[axis]) && m_size[axis] > 0) continue;
        engine::Log::Error(fmt::format("[Camera] OrthoCameraSize '{}': m_size[{}] = {} refused; using 10",
                                       gameObject().name(), axis, m_size[axis]));
        m_size[axis] = 10.0f;
    }
    if (!std::isfinite(m_zoomLevel)) m_zoomLevel = 1.0f;
    UpdateCameraSize();
}

void OrthoCameraSize::LateUpdate() {
    UpdateCameraSize();
}

void OrthoCameraSize::SetZoomLevel(float zoomLevel) {
    // The level set before stays in force.
    if (!std::isfinite(zoomLevel)) {
        engine::Log::Error(fmt::format("[Camera] OrthoCameraSize '{}': zoom level {} refused",
                                       gameObject().name(), zoomLevel));
        return;
    }
    m_zoomLevel = zoomLevel;
}

void OrthoCameraSize::UpdateCameraSize() {
    // The floor keeps a zero or negative zoom from dividing by zero or turning the area negative.
    // The area itself never drops below 1 unit a side.
    const float zoom = std::max(m_zoomLevel, kMinZoom);
    const engine::Vec2 shown(std::max(m_size.x / zoom, 1.0f), std::max(m_size.y / zoom, 1.0f));
    const float aspect = ScreenAspect();
    // The stored area starts at 0 and shown is at least 1, so the first call always gets past this
    // test.
    if (GeometryHelpers::Approximately(shown.x, m_previousSize.x) &&
        GeometryHelpers::Approximately(shown.y, m_previousSize.y) &&
        GeometryHelpers::Approximately(aspect, m_previousAspectRatio))
        return;

    engine::CameraRig* rig = m_camera.Get();
    if (!rig) {
        // Nothing is stored, so the size is applied as soon as a rig is there.
        if (!m_warnedNoCamera)
            engine::Log::Warning(
                fmt::format("[Camera] OrthoCameraSize '{}': no camera rig to size", gameObject().name()));
        m_warnedNoCamera = true;
        return;
    }
    m_warnedNoCamera = false;
    // Half the visible height, large enough for both the wanted height and the wanted width.
    const float size = std::max(shown.y / 2.0f, std::max(shown.x / aspect, 1.0f) / 2.0f);
    // For 10 x 10 at zoom 1, aspect 0.5 needs max(5, 20 / 2) = 10, which shows 10 x 20 units;
    // aspect 2 needs max(5, 2.5) = 5, which shows 20 x 10.
    rig->SetOrthographicSize(size);
    m_previousSize = shown;
    m_previousAspectRatio = aspect;
}

}  // namespace Game
