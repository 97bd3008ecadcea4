#pragma once
// Moves the ground marker the camera rig frames: panned by drags, animated to re-centre on a
// tapped building, or following an object. Registers itself in the object tracker (also as the
// city's ICameraMover).
#include "engine/animation/Tween.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/city/ICameraMover.h"
#include "game/input/EaseSetting.h"

namespace engine {
template <class T>
class TypeBuilder;
class CameraRig;
class CanvasScaler;
class Transform;
}  // namespace engine

namespace Game {

class CameraMover final : public ICameraMover {
public:
    // Pans so that the ground under the view moves with the finger: pixelDistance is in input
    // units, movementDirection a unit vector on the screen. Stops following and re-centring.
    void MoveCameraByPixels(float pixelDistance, const engine::Vec2& movementDirection);
    // Animates the marker just far enough that the point lies in the comfort rectangle.
    void CenterOnPointAnimated(const engine::Vec3& center);
    void MoveToCenterOn(const engine::Vec3& worldPosition) override { CenterOnPointAnimated(worldPosition); }
    // Null stops following.
    void Follow(engine::Transform* target);
    // Ends following and any re-centring animation.
    void StopCameraMovement();
    // Where the camera centre must go, on the way from originalCenter to currentCameraCenter, so that
    // originalCenter is comfortably in view; currentCameraCenter itself when it already is.
    engine::Vec3 GetFinalCenter(const engine::Vec3& originalCenter,
                                const engine::Vec3& currentCameraCenter) const;

    engine::Transform* cameraMarker() const;
    engine::Transform* following() const;
    bool isAnimating() const { return m_animation.IsActive(); }
    const engine::Vec3& cameraLimitMin() const { return m_cameraLimitMin; }
    const engine::Vec3& cameraLimitMax() const { return m_cameraLimitMax; }

    static void Reflect(engine::TypeBuilder<CameraMover>& t);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    // World units per input unit: the visible height over the canvas height.
    float WorldUnitsPerInputUnit(const engine::CameraRig& rig) const;
    void ClampMarker(engine::Transform& marker) const;

    engine::Ref<engine::Transform> m_cameraMarker;
    engine::Ref<engine::CameraRig> m_virtualCamera;
    engine::Ref<engine::CanvasScaler> m_canvasScaler;
    float m_centerOffsetTop = 0;
    float m_centerOffsetBottom = 0;
    float m_centerOffsetHorizontal = 0;
    float m_cameraMovementDuration = 0.5f;
    EaseSetting m_cameraMovementEasing{engine::Ease::InOutQuad};
    engine::Vec2 m_cameraLimitTopLeft{0};
    engine::Vec2 m_cameraLimitBottomRight{0};
    engine::Vec3 m_cameraLimitMin{0};
    engine::Vec3 m_cameraLimitMax{0};
    engine::Ref<engine::Transform> m_follow;

    engine::Tween m_animation;
    mutable bool m_warnedNoCanvas = false;
};

}  // namespace Game
