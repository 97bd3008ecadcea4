#pragma once
// Turns touches into taps on world markers, taps on the ground (OnClickEvent), one-finger camera
// drags and two-finger pinch zoom. Touches that start over other interface elements are left to
// the interface. With no touches, the left mouse button acts as one finger.
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/platform/Input.h"

namespace engine {
template <class T>
class TypeBuilder;
class RectTransform;
}  // namespace engine

namespace Game {

class CameraMover;
class InputButtonMarker;
class OrthoCameraZoomControls;

class InputController final : public engine::Component {
public:
    // The finger id the left mouse button is reported under.
    static constexpr int kMouseFingerId = -100;

    // Performs a tap at a screen point: picks the nearest marker whose circle holds the point where
    // the camera ray meets its plane, posts OnClickEvent at the ground point, then clicks the
    // marker. Returns the marker clicked (null when none) and its cooldown (0 when none).
    InputButtonMarker* PerformClick(const engine::Vec2& screenPoint, float& cooldown);
    // While W is held a ground tap makes the camera follow the nearest car within reach.
    void FollowCarNear(const engine::Vec3& ground);

    bool isMultiTouchActive() const { return m_isMultiTouchActive; }
    bool IsDragging(int fingerId) const { return m_swipes.contains(fingerId); }
    bool IsPossibleTap(int fingerId) const { return m_touches.contains(fingerId); }
    int pinchFinger(int slot) const { return slot == 0 ? m_pinchZoomingTouchId1 : m_pinchZoomingTouchId2; }

    static void Reflect(engine::TypeBuilder<InputController>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    void HandleTouch(int fingerId, const engine::Vec2& screenPosition, engine::TouchPhase phase);
    // Screen pixels to the input rectangle's local units.
    bool ToInputUnits(const engine::Vec2& screenPosition, engine::Vec2& local) const;
    bool AcceptsTouchAt(const engine::Vec2& screenPosition) const;
    void Pan(int fingerId, const engine::Vec2& position);
    void TryFinishTap(int fingerId, const engine::Vec2& position, const engine::Vec2& screenPosition);
    void Forget(int fingerId);
    void UpdatePinch();
    // The left button as a finger: began, moved, stationary, ended.
    void HandleMouseFinger(const engine::Input& input);
    // Fingers the front-end stopped reporting without an end are dropped, so no pinch or drag sticks.
    void ForgetUnreportedFingers(const engine::Input& input);

    engine::Ref<engine::RectTransform> m_inputRectTransform;
    engine::Ref<OrthoCameraZoomControls> m_zoomControls;
    engine::Ref<CameraMover> m_cameraMover;
    float m_maxClickDistance = 0.5f;  // input units
    float m_pinchZoomingSpeed = 10.0f;

    int m_pinchZoomingTouchId1 = -1;
    int m_pinchZoomingTouchId2 = -1;
    float m_pinchZoomingDistance = -1.0f;
    bool m_isMultiTouchActive = false;
    double m_nextAllowedClickTime = 0;             // real time
    std::map<int, engine::Vec2> m_touches;         // possible taps: start points
    std::map<int, engine::Vec2> m_touchPositions;  // every finger down: current points
    std::map<int, engine::Vec2> m_swipes;          // drags: last points

    bool m_mouseFingerDown = false;
    engine::Vec2 m_mouseFingerPosition{0};
    bool m_warnedNoInputRect = false;
};

}  // namespace Game
