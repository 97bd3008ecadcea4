/*
 * Moves one ground marker in three ways that exclude each other: panning, an animation towards a
 * point, and copying a followed object's position. Each way first ends the others, through
 * StopCameraMovement or by killing the tween in Follow, so that two of them do not write the
 * marker in the same frame. Panning turns input units into world units through the canvas height
 * and the camera's orthographic size, then clamps to the limits that Awake worked out. Animated
 * centring asks GetFinalCenter for the nearest acceptable stop on the way to the point.
 */
#include "game/input/CameraMover.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/animation/TransformTweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/CameraRig.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/input/GeometryHelpers.h"

namespace Game {
namespace {

constexpr float kMinDirectionLength = 1e-5f;
// cos 45°: the comfort rectangle is laid out along the view's diagonal ground axes.
constexpr float kDiagonal = 0.70710677f;

// On the ground plane, unit length; zero when the direction is (nearly) vertical.
engine::Vec3 GroundDirection(engine::Vec3 direction) {
    direction.y = 0.0f;
    const float length = glm::length(direction);
    return length > kMinDirectionLength ? direction / length : engine::Vec3(0.0f);
}

}  // namespace

void CameraMover::Reflect(engine::TypeBuilder<CameraMover>& t) {
    t.Field("m_cameraMarker", &CameraMover::m_cameraMarker)
        .Field("m_virtualCamera", &CameraMover::m_virtualCamera)
        .Field("m_canvasScaler", &CameraMover::m_canvasScaler)
        .Field("m_centerOffsetTop", &CameraMover::m_centerOffsetTop)
        .Field("m_centerOffsetBottom", &CameraMover::m_centerOffsetBottom)
        .Field("m_centerOffsetHorizontal", &CameraMover::m_centerOffsetHorizontal)
        .Field("m_cameraMovementDuration", &CameraMover::m_cameraMovementDuration)
        .Field("m_cameraMovementEasing", &CameraMover::m_cameraMovementEasing)
        .Field("m_cameraLimitTopLeft", &CameraMover::m_cameraLimitTopLeft)
        .Field("m_cameraLimitBottomRight", &CameraMover::m_cameraLimitBottomRight)
        .Field("m_follow", &CameraMover::m_follow)
        .Method("StopCameraMovement", &CameraMover::StopCameraMovement);
}

void CameraMover::Awake() {
    const std::string& name = gameObject().name();
    // The finite test is needed beside the sign test, because NaN compares false with everything
    // and would pass as a duration.
    if (!std::isfinite(m_cameraMovementDuration) || m_cameraMovementDuration < 0.0f) {
        engine::Log::Error(
            fmt::format("[Camera] CameraMover '{}': m_cameraMovementDuration {} refused; using 0.5", name,
                        m_cameraMovementDuration));
        m_cameraMovementDuration = 0.5f;
    }
    for (float* offset : {&m_centerOffsetTop, &m_centerOffsetBottom, &m_centerOffsetHorizontal})
        if (!std::isfinite(*offset)) {
            engine::Log::Error(
                fmt::format("[Camera] CameraMover '{}': comfort offset {} refused; using 0", name, *offset));
            *offset = 0.0f;
        }
    // The corners may be given in either order; the bounds are what they enclose.
    const engine::Vec3 a(m_cameraLimitTopLeft.x, 0.0f, m_cameraLimitTopLeft.y);
    const engine::Vec3 b(m_cameraLimitBottomRight.x, 0.0f, m_cameraLimitBottomRight.y);
    // Taken per axis: corners (10, -5) and (-10, 5) give a minimum of (-10, 0, -5) and a maximum
    // of (10, 0, 5). The clamp in ClampMarker needs the minimum to be no greater than the maximum.
    m_cameraLimitMin = glm::min(a, b);
    m_cameraLimitMax = glm::max(a, b);
    // One equal pair is enough to warn, since it pins the marker to a single value on that axis.
    if (m_cameraLimitMin.x == m_cameraLimitMax.x || m_cameraLimitMin.z == m_cameraLimitMax.z)
        engine::Log::Warning(
            fmt::format("[Camera] CameraMover '{}': the camera limits enclose no area; "
                        "dragging cannot move the camera sideways or forward",
                        name));
    if (!m_cameraMarker.Get())
        engine::Log::Error(
            fmt::format("[Camera] CameraMover '{}': no m_cameraMarker; the camera cannot move", name));
    if (!m_virtualCamera.Get())
        engine::Log::Error(
            fmt::format("[Camera] CameraMover '{}': no m_virtualCamera; drags cannot pan", name));

    // Tracked under both types, so that code knowing only the interface can find it as well.
    ObjectTrackerExtensions::Track<CameraMover>(this);
    ObjectTrackerExtensions::Track<ICameraMover>(this);
}

// Overwrites the marker on each frame while something is followed, which is why the other
// movements must clear m_follow first. The pan limits are not applied here.
void CameraMover::LateUpdate() {
    engine::Transform* marker = m_cameraMarker.Get();
    engine::Transform* target = m_follow.Get();
    if (!marker || !target) return;
    engine::Vec3 position = target->position();
    position.y = 0.0f;
    marker->SetPosition(position);
}

engine::Transform* CameraMover::cameraMarker() const {
    return m_cameraMarker.Get();
}

engine::Transform* CameraMover::following() const {
    return m_follow.Get();
}

// The animation ends first, or it would compete with LateUpdate for the marker. With null, the
// marker stays where it is.
void CameraMover::Follow(engine::Transform* target) {
    m_animation.Kill();
    m_follow = target;
}

void CameraMover::StopCameraMovement() {
    m_follow.Reset();
    m_animation.Kill();
}

float CameraMover::WorldUnitsPerInputUnit(const engine::CameraRig& rig) const {
    float canvasHeight = 0.0f;
    if (const engine::CanvasScaler* scaler = m_canvasScaler.Get())
        if (const auto* rect = scaler->GetComponent<engine::RectTransform>())
            canvasHeight = rect->rect().height;
    // Written as a negated comparison so that NaN takes the fallback too, along with zero and
    // negative heights.
    if (!(canvasHeight > 0.0f)) {
        // Without a scaled canvas, input units are taken to be screen pixels.
        canvasHeight = static_cast<float>(std::max(engine::Screen::height(), 1));
        if (!m_warnedNoCanvas)
            engine::Log::Warning(
                fmt::format("[Camera] CameraMover '{}': no canvas scaler rectangle; panning by screen pixels",
                            gameObject().name()));
        // Panning calls this for every drag step, so the warning is given once per mover; the flag
        // is mutable because the method is const.
        m_warnedNoCanvas = true;
    }
    // The orthographic size is half the visible height, hence the 2. A size of 10 on a canvas 1000
    // units high gives 0.02 world units per input unit.
    return 2.0f * rig.orthographicSize() / canvasHeight;
}

void CameraMover::ClampMarker(engine::Transform& marker) const {
    engine::Vec3 position = glm::clamp(marker.position(), m_cameraLimitMin, m_cameraLimitMax);
    position.y = 0.0f;
    marker.SetPosition(position);
}

void CameraMover::MoveCameraByPixels(float pixelDistance, const engine::Vec2& movementDirection) {
    // Done before the checks, so a drag ends following and animation even if it then cannot pan.
    StopCameraMovement();
    engine::Transform* marker = m_cameraMarker.Get();
    const engine::CameraRig* rig = m_virtualCamera.Get();
    if (!marker || !rig) return;
    // A NaN that got into the marker's position would stay there, as each pan starts from the last
    // position.
    if (!std::isfinite(pixelDistance) || !std::isfinite(movementDirection.x) ||
        !std::isfinite(movementDirection.y))
        return;

    // The view directions are flattened so that panning stays on the ground. A camera looking
    // straight down has no ground forward, so vertical drags then move nothing.
    const engine::Vec3 forward = GroundDirection(rig->forward());
    const engine::Vec3 right = GroundDirection(rig->right());
    const float unitsPerInput = WorldUnitsPerInputUnit(*rig);
    const float sideways = unitsPerInput * pixelDistance * movementDirection.x;
    // On a tilted view a screen step covers more ground along the view than across it.
    const float ahead =
        unitsPerInput * pixelDistance * movementDirection.y / std::sin(glm::radians(rig->pitch()));
    // Subtracted because the marker goes against the finger for the ground to go with it. At 0.02
    // world units per input unit and a pitch of 30 degrees, 50 units straight up the screen make
    // ahead = 1 / 0.5 = 2, and the marker moves back by 2.
    marker->SetLocalPosition(marker->localPosition() - (right * sideways + forward * ahead));
    ClampMarker(*marker);
}

// Lays a rectangle around the point to be shown, turned by 45 degrees on the ground, and looks for
// where the line from that point to the camera centre leaves it. That crossing is the shortest
// move along this line that brings the point into comfortable view.
engine::Vec3 CameraMover::GetFinalCenter(const engine::Vec3& originalCenter,
                                         const engine::Vec3& currentCameraCenter) const {
    // From here on the second component holds the world's z.
    const engine::Vec2 o(originalCenter.x, originalCenter.z);
    const engine::Vec2 c(currentCameraCenter.x, currentCameraCenter.z);
    const engine::Vec2 top(o.x + m_centerOffsetTop * kDiagonal, o.y - m_centerOffsetTop * kDiagonal);
    const engine::Vec2 bottom(o.x - m_centerOffsetBottom * kDiagonal, o.y + m_centerOffsetBottom * kDiagonal);
    const engine::Vec2 h(m_centerOffsetHorizontal * kDiagonal);
    const engine::Vec2 edges[4][2] = {
        {top - h, top + h},
        {top + h, bottom + h},
        {bottom + h, bottom - h},
        {bottom - h, top - h},
    };
    // With all offsets 10, the point at (0, 0) and the camera at (20, -20), the line crosses the
    // top edge at about (7.07, -7.07), which is 10 from the point.
    for (const auto& edge : edges) {
        engine::Vec2 crossing;
        if (GeometryHelpers::SegmentsIntersect(o, c, edge[0], edge[1], crossing))
            return engine::Vec3(crossing.x, 0.0f, crossing.y);
    }
    // No edge crossed: the centre is already within the rectangle and need not move.
    return currentCameraCenter;
}

void CameraMover::CenterOnPointAnimated(const engine::Vec3& center) {
    // Must come before the marker is read, so that the new path starts from a position nothing
    // else is changing.
    StopCameraMovement();
    engine::Transform* marker = m_cameraMarker.Get();
    if (!marker) return;
    const engine::Vec3 end = GetFinalCenter(center, marker->position());
    // A duration of 0 is allowed by Awake and means a jump without a tween.
    if (m_cameraMovementDuration <= 0.0f) {
        marker->SetPosition(end);
        return;
    }
    // The tween is kept so that a later drag, follow or centring can end it.
    m_animation = engine::DOMove(*marker, end, m_cameraMovementDuration).SetEase(m_cameraMovementEasing.ease);
}

}  // namespace Game
