/*
 * Turns a focus point, pitch, yaw and distance into a pose, and writes it to the rig's own
 * transform and to a camera. Apply does this on enable and on each late update, reading rotation()
 * and CameraPosition(), which steps back from FocusPoint(). A new pitch, yaw, distance, target or
 * focus is only stored and shows at the next Apply, while SetOrthographicSize reaches the camera
 * at once. Apply also rewrites the camera's size, so a different size set on the camera itself
 * lasts only until then.
 */
#include "engine/world/CameraRig.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/world/Camera.h"

namespace engine {
namespace {

constexpr float kMinPitch = 1.0f;
constexpr float kMaxPitch = 90.0f;

float ClampPitch(float degrees, const std::string& owner) {
    // Must come before the clamp, which would let NaN through and turn infinity into 90.
    if (!std::isfinite(degrees)) {
        Log::Error(fmt::format("[CameraRig] '{}': pitch {} refused; using 50", owner, degrees));
        return 50.0f;
    }
    // For example, 0 becomes 1 and 120 becomes 90, each with a warning.
    const float clamped = std::clamp(degrees, kMinPitch, kMaxPitch);
    if (clamped != degrees)
        Log::Warning(fmt::format("[CameraRig] '{}': pitch {} is outside [{}, {}]; using {}", owner, degrees,
                                 kMinPitch, kMaxPitch, clamped));
    return clamped;
}

}  // namespace

void CameraRig::Reflect(TypeBuilder<CameraRig>& t) {
    t.Field("m_target", &CameraRig::m_target)
        .Field("m_focus", &CameraRig::m_focus)
        .Field("m_pitch", &CameraRig::m_pitch)
        .Field("m_yaw", &CameraRig::m_yaw)
        .Field("m_distance", &CameraRig::m_distance)
        .Field("m_orthographicSize", &CameraRig::m_orthographicSize)
        .Field("m_camera", &CameraRig::m_camera);
}

void CameraRig::Awake() {
    // Data from scenes arrives unchecked.
    m_pitch = ClampPitch(m_pitch, gameObject().name());
    if (!std::isfinite(m_yaw)) {
        Log::Error(fmt::format("[CameraRig] '{}': yaw {} refused; using 0", gameObject().name(), m_yaw));
        m_yaw = 0;
    }
    if (!std::isfinite(m_distance) || m_distance <= 0) {
        Log::Error(
            fmt::format("[CameraRig] '{}': distance {} refused; using 50", gameObject().name(), m_distance));
        m_distance = 50.0f;
    }
    if (!std::isfinite(m_orthographicSize) || m_orthographicSize <= 0) {
        Log::Error(fmt::format("[CameraRig] '{}': orthographic size {} refused; using 5", gameObject().name(),
                               m_orthographicSize));
        m_orthographicSize = 5.0f;
    }
    // Each component is repaired alone and without a log line: {NaN, 2, 3} becomes {0, 2, 3}.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(m_focus[i])) m_focus[i] = 0;
}

void CameraRig::OnEnable() {
    // The view is right before the first frame is drawn, not one late update later. No warning
    // yet: the camera may be woken after the rig in the same scene.
    Apply();
}

void CameraRig::LateUpdate() {
    Apply();
    const bool driven = camera() != nullptr;
    if (!driven && !m_warnedNoCamera)
        Log::Warning(fmt::format("[CameraRig] '{}': no camera to drive", gameObject().name()));
    // Cleared once a camera is found, so each spell without one is logged once instead of every
    // frame.
    m_warnedNoCamera = !driven;
}

void CameraRig::SetOrthographicSize(float size) {
    if (!std::isfinite(size) || size <= 0) {
        Log::Error(fmt::format("[CameraRig] '{}': orthographic size {} refused; keeping {}",
                               gameObject().name(), size, m_orthographicSize));
        return;
    }
    // Stored even when there is no camera; a later Apply hands it over.
    m_orthographicSize = size;
    if (Camera* cam = camera()) cam->SetOrthographicSize(size);
}

// Unlike the other setters, a non-finite value is not ignored: it resets the pitch to 50.
void CameraRig::SetPitch(float degrees) {
    m_pitch = ClampPitch(degrees, gameObject().name());
}

void CameraRig::SetYaw(float degrees) {
    if (!std::isfinite(degrees)) {
        Log::Error(fmt::format("[CameraRig] '{}': yaw {} refused", gameObject().name(), degrees));
        return;
    }
    // Not wrapped into one turn: 370 is kept as 370.
    m_yaw = degrees;
}

void CameraRig::SetDistance(float distance) {
    if (!std::isfinite(distance) || distance <= 0) {
        Log::Error(fmt::format("[CameraRig] '{}': distance {} refused", gameObject().name(), distance));
        return;
    }
    m_distance = distance;
}

Transform* CameraRig::target() const {
    return m_target.Get();
}
void CameraRig::SetTarget(Transform* target) {
    m_target = target;
}

// The target is read afresh on each call and never copied into m_focus, so when it goes away the
// view returns to the stored point.
Vec3 CameraRig::FocusPoint() const {
    if (Transform* t = m_target.Get()) return t->position();
    return m_focus;
}

Quat CameraRig::rotation() const {
    return QuatFromEulerDegrees({m_pitch, m_yaw, 0.0f});
}
Vec3 CameraRig::forward() const {
    return rotation() * Vec3(0, 0, 1);
}
Vec3 CameraRig::right() const {
    return rotation() * Vec3(1, 0, 0);
}
// With focus at the origin, pitch 50, yaw 0 and distance 50, the camera stands at about (0, 38.3,
// -32.1).
Vec3 CameraRig::CameraPosition() const {
    return FocusPoint() - forward() * m_distance;
}

// Looked up on each call, so a change of main camera is picked up by the next Apply.
Camera* CameraRig::camera() const {
    if (Camera* own = m_camera.Get()) return own;
    return Camera::main();
}

void CameraRig::SetCamera(Camera* camera) {
    m_camera = camera;
}

void CameraRig::Apply() {
    const Quat q = rotation();
    // Worked out before any transform is written, so rig and camera get the same pose even if
    // moving the rig also moves the target.
    const Vec3 position = CameraPosition();
    transform().SetPositionAndRotation(position, q);
    Camera* cam = camera();
    // The rig's own transform is already posed here, so its orientation can be read without a
    // camera.
    if (!cam) return;
    // A rig on the camera's own object has already posed it.
    if (&cam->gameObject() != &gameObject()) cam->transform().SetPositionAndRotation(position, q);
    cam->SetOrthographicSize(m_orthographicSize);
}

}  // namespace engine
