#pragma once
// Turns a zoom factor into the rig's orthographic size so that an area of m_size world units fits
// the screen at zoom 1, whatever the screen's shape.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
template <class T>
class TypeBuilder;
class CameraRig;
}  // namespace engine

namespace Game {

class OrthoCameraSize final : public engine::Component {
public:
    // Larger shows less.
    float zoomLevel() const { return m_zoomLevel; }
    void SetZoomLevel(float zoomLevel);

    // Applies the size when the zoom or the screen shape changed since the last time.
    void UpdateCameraSize();

    static void Reflect(engine::TypeBuilder<OrthoCameraSize>& t);

protected:
    void Awake() override;
    // Late, so a zoom set during this frame's updates is shown in this frame.
    void LateUpdate() override;

private:
    engine::Ref<engine::CameraRig> m_camera;
    engine::Vec2 m_size{10, 10};
    float m_zoomLevel = 1.0f;
    engine::Vec2 m_previousSize{0};
    float m_previousAspectRatio = 0;
    bool m_warnedNoCamera = false;
};

}  // namespace Game
