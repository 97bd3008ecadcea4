#pragma once
// A virtual camera: frames a point on the ground from a fixed pitch and yaw at a distance, and
// drives a camera's pose and orthographic size from it after the frame's updates.
//
// The rig's own transform carries the framing pose too, so game code can read the view's
// orientation (forward, right) from the rig. The focus is the target's position when a live
// target is set, else the fixed focus point.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class TypeBuilder;
class Camera;

class CameraRig final : public Component {
public:
    float orthographicSize() const { return m_orthographicSize; }
    // Non-positive or non-finite sizes are refused with a log line. Applied to the camera at once.
    void SetOrthographicSize(float size);

    // Degrees below the horizon, kept in [1, 90] so the view always meets the ground.
    float pitch() const { return m_pitch; }
    void SetPitch(float degrees);
    // Degrees about the vertical axis; 0 looks along +z.
    float yaw() const { return m_yaw; }
    void SetYaw(float degrees);
    float distance() const { return m_distance; }
    // Refused with a log line unless positive and finite.
    void SetDistance(float distance);

    Transform* target() const;
    void SetTarget(Transform* target);
    // Used while no live target is set.
    const Vec3& focus() const { return m_focus; }
    void SetFocus(const Vec3& point) { m_focus = point; }
    // The point being framed now.
    Vec3 FocusPoint() const;

    // The framing pose: rotation from pitch and yaw, position `distance` back from the focus.
    Quat rotation() const;
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 CameraPosition() const;

    // The camera driven: the one set, or while that is unset or gone, the main camera.
    Camera* camera() const;
    void SetCamera(Camera* camera);

    // Writes the pose to the rig's transform and the pose and size to the camera now.
    void Apply();

    static void Reflect(TypeBuilder<CameraRig>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    Ref<Transform> m_target;
    Vec3 m_focus{0};
    float m_pitch = 50.0f;
    float m_yaw = 0.0f;
    float m_distance = 50.0f;
    float m_orthographicSize = 5.0f;
    Ref<Camera> m_camera;
    bool m_warnedNoCamera = false;
};

}  // namespace engine
