/*
 * Runs the touches, or the left mouse button as a finger, through one state machine each frame,
 * then works out the pinch from the fingers that are down. An accepted press enters
 * m_touchPositions and, as a possible tap, m_touches; moving too far shifts it from m_touches to
 * m_swipes, which pans the camera. A release still in m_touches becomes a click on the nearest
 * marker and on the ground. The pinch step sets m_isMultiTouchActive, which blocks taps and new
 * drags until no finger is left.
 */
#include "game/input/InputController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/input/CameraMover.h"
#include "game/input/InputButtonMarker.h"
#include "game/input/OrthoCameraZoomControls.h"
#include "game/input/RaycastUtilities.h"
#include "game/popups/ICancellableBuildingPopup.h"
#include "game/traffic/Car.h"

namespace Game {
namespace {

constexpr float kMinPanLength = 1e-5f;
constexpr float kNoMarkerDistance = 9999999.0f;
// How far from a tap (on the ground) a car may be for the W key to follow it.
constexpr float kFollowCarDistance = 2.0f;

double Now() {
    return engine::Engine::Get().realtimeSinceStartup();
}

}  // namespace

void InputController::Reflect(engine::TypeBuilder<InputController>& t) {
    t.Field("m_inputRectTransform", &InputController::m_inputRectTransform)
        .Field("m_zoomControls", &InputController::m_zoomControls)
        .Field("m_cameraMover", &InputController::m_cameraMover)
        .Field("m_maxClickDistance", &InputController::m_maxClickDistance)
        .Field("m_pinchZoomingSpeed", &InputController::m_pinchZoomingSpeed);
}

void InputController::Awake() {
    const std::string& name = gameObject().name();
    if (!std::isfinite(m_maxClickDistance) || m_maxClickDistance < 0.0f) {
        engine::Log::Error(
            fmt::format("[Input] InputController '{}': m_maxClickDistance {} refused; using 0.5", name,
                        m_maxClickDistance));
        m_maxClickDistance = 0.5f;
    }
    // Only non-finite speeds are refused; a negative one passes and reverses the pinch.
    if (!std::isfinite(m_pinchZoomingSpeed)) {
        engine::Log::Error(
            fmt::format("[Input] InputController '{}': m_pinchZoomingSpeed {} refused; using 10", name,
                        m_pinchZoomingSpeed));
        m_pinchZoomingSpeed = 10.0f;
    }
    if (!m_cameraMover.Get())
        engine::Log::Warning(
            fmt::format("[Input] InputController '{}': no m_cameraMover; drags do not pan", name));
    if (!m_zoomControls.Get())
        engine::Log::Warning(
            fmt::format("[Input] InputController '{}': no m_zoomControls; pinches do not zoom", name));
}

void InputController::Update() {
    if (!m_inputRectTransform.Get()) {
        // Logged once per gap: the flag clears when the rectangle is there again, so a later loss
        // is reported anew.
        if (!m_warnedNoInputRect)
            engine::Log::Error(
                fmt::format("[Input] InputController '{}': no m_inputRectTransform; touches are ignored",
                            gameObject().name()));
        m_warnedNoInputRect = true;
        return;
    }
    m_warnedNoInputRect = false;

    const engine::Input& input = engine::Engine::Get().input();
    // The order matters. Stale fingers go first so that they cannot count in this frame, the mouse
    // finger is started or cancelled once the touches are handled, and the pinch comes last
    // because it reads the positions the others leave behind.
    ForgetUnreportedFingers(input);
    for (const engine::Touch& touch : input.touches())
        HandleTouch(touch.fingerId, touch.position, touch.phase);
    HandleMouseFinger(input);
    UpdatePinch();
}

void InputController::ForgetUnreportedFingers(const engine::Input& input) {
    const auto reported = [&](int fingerId) {
        // The mouse finger is not in input.touches(), so its own flag speaks for it; without this
        // a held button would be forgotten every frame.
        if (fingerId == kMouseFingerId && m_mouseFingerDown) return true;
        return std::any_of(input.touches().begin(), input.touches().end(),
                           [fingerId](const engine::Touch& touch) { return touch.fingerId == fingerId; });
    };
    for (auto it = m_touchPositions.begin(); it != m_touchPositions.end();) {
        const int fingerId = it->first;
        // Step on before Forget, which erases this very entry and would leave the iterator
        // invalid.
        ++it;
        if (!reported(fingerId)) Forget(fingerId);
    }
    // The loop above walks m_touchPositions only; this catches fingers that are left in the other
    // two maps without a position.
    for (auto* fingers : {&m_touches, &m_swipes})
        std::erase_if(*fingers, [&](const auto& entry) { return !reported(entry.first); });
}

void InputController::HandleMouseFinger(const engine::Input& input) {
    if (input.touchCount() > 0) {
        // Real touches take over; a held button must not linger as a second finger.
        if (m_mouseFingerDown)
            HandleTouch(kMouseFingerId, m_mouseFingerPosition, engine::TouchPhase::Canceled);
        m_mouseFingerDown = false;
        return;
    }
    const bool held = input.GetMouseButton(engine::MouseButton::Left);
    const engine::Vec2 position = input.mousePosition();
    // On the frame of the release held is false but m_mouseFingerDown is still true, so the code
    // goes on and sends Ended exactly once.
    if (!held && !m_mouseFingerDown) return;
    engine::TouchPhase phase;
    if (held && !m_mouseFingerDown)
        phase = engine::TouchPhase::Began;
    else if (!held)
        phase = engine::TouchPhase::Ended;
    else
        phase =
            position != m_mouseFingerPosition ? engine::TouchPhase::Moved : engine::TouchPhase::Stationary;
    m_mouseFingerDown = held;
    m_mouseFingerPosition = position;
    HandleTouch(kMouseFingerId, position, phase);
}

bool InputController::ToInputUnits(const engine::Vec2& screenPosition, engine::Vec2& local) const {
    const engine::RectTransform* rect = m_inputRectTransform.Get();
    return rect && rect->ScreenPointToLocalPoint(screenPosition, local);
}

bool InputController::AcceptsTouchAt(const engine::Vec2& screenPosition) const {
    const engine::RectTransform* rect = m_inputRectTransform.Get();
    if (!rect) return false;
    // The UI raycast has to return the input rectangle's own object. Another element there, or no
    // hit, means the press is not taken.
    return RaycastUtilities::UIRaycast(screenPosition) == &rect->gameObject() &&
           rect->ContainsScreenPoint(screenPosition);
}

void InputController::HandleTouch(int fingerId, const engine::Vec2& screenPosition,
                                  engine::TouchPhase phase) {
    engine::Vec2 position;
    // A failed conversion refuses Began and skips Moved, but Ended goes on with the last known
    // point, so a finger lifted off the canvas still finishes its drag or tap.
    const bool converted = ToInputUnits(screenPosition, position);
    if (!converted) {
        // Off-canvas: the finger keeps its last known point.
        const auto known = m_touchPositions.find(fingerId);
        position = known != m_touchPositions.end() ? known->second : engine::Vec2(0.0f);
    }

    switch (phase) {
        case engine::TouchPhase::Began:
            if (!converted || !AcceptsTouchAt(screenPosition)) return;
            m_touchPositions[fingerId] = position;
            m_touches[fingerId] = position;
            // A finger id can be used again; a drag left under it would make the new press pan at
            // once.
            m_swipes.erase(fingerId);
            return;
        case engine::TouchPhase::Moved: {
            if (!converted) return;
            m_touchPositions[fingerId] = position;
            const auto tap = m_touches.find(fingerId);
            if (tap != m_touches.end() && !m_isMultiTouchActive &&
                glm::distance(position, tap->second) > m_maxClickDistance) {
                // The drag starts from the press point, not from the current one, so the movement
                // spent on passing the threshold is not lost. With a limit of 0.5, a press at (0,
                // 0) moved to (0.3, 0) does nothing; at (0.8, 0) the first pan covers the full
                // 0.8.
                m_swipes[fingerId] = tap->second;
                m_touches.erase(tap);
            }
            if (m_swipes.contains(fingerId)) Pan(fingerId, position);
            return;
        }
        case engine::TouchPhase::Stationary:
            return;
        case engine::TouchPhase::Ended:
            m_touchPositions.erase(fingerId);
            // A finger is in m_touches or in m_swipes but not in both, so the end of a drag pans
            // the last stretch and cannot also tap. The tap must be tried before the erase below,
            // because it needs the start point.
            if (m_swipes.contains(fingerId)) Pan(fingerId, position);
            TryFinishTap(fingerId, position, screenPosition);
            m_touches.erase(fingerId);
            m_swipes.erase(fingerId);
            return;
        case engine::TouchPhase::Canceled:
            Forget(fingerId);
            return;
    }
    engine::Log::Error(
        fmt::format("[Input] touch of finger {} has phase {}: argument 'phase' is out of range; ignored",
                    fingerId, static_cast<int>(phase)));
}

void InputController::Forget(int fingerId) {
    m_touchPositions.erase(fingerId);
    m_touches.erase(fingerId);
    m_swipes.erase(fingerId);
}

// The finger must already be in m_swipes, as both callers check; the lookup would otherwise add an
// entry at (0, 0) and pan from there.
void InputController::Pan(int fingerId, const engine::Vec2& position) {
    engine::Vec2& last = m_swipes[fingerId];
    const engine::Vec2 movement = position - last;
    const float length = glm::length(movement);
    // Dividing by a length near zero would give a wild or NaN direction, so tiny movements get a
    // zero one.
    const engine::Vec2 direction = length > kMinPanLength ? movement / length : engine::Vec2(0.0f);
    last = position;
    if (CameraMover* mover = m_cameraMover.Get()) mover->MoveCameraByPixels(length, direction);
}

void InputController::TryFinishTap(int fingerId, const engine::Vec2& position,
                                   const engine::Vec2& screenPosition) {
    if (m_isMultiTouchActive) return;
    const auto tap = m_touches.find(fingerId);
    if (tap == m_touches.end()) return;
    // Checked again because a finger can jump and end without a Moved in between.
    if (glm::distance(position, tap->second) > m_maxClickDistance) return;

    // A tap anywhere in the world closes the building popups, even during the cooldown.
    for (ICancellableBuildingPopup* popup : ObjectTracker::Get<ICancellableBuildingPopup>()) popup->Cancel();

    const double now = Now();
    // One waiting time is shared by all markers. It is measured in real time, so game time scaling
    // does not stretch it.
    if (now < m_nextAllowedClickTime) return;
    float cooldown = 0.0f;
    // Only a clicked marker starts a cooldown; a tap on bare ground leaves the next one free.
    if (PerformClick(screenPosition, cooldown)) m_nextAllowedClickTime = now + cooldown;

    // This tap also uses up the other fingers waiting in m_touches: their release finds no start
    // point and does not click a second time. It happens whether or not a marker was hit.
    for (const auto& entry : m_touches) m_swipes.erase(entry.first);
    m_touches.clear();
}

// Without a main camera nothing happens at all, not even the ground event. TryFinishTap uses the
// returned pointer only as a yes or no.
InputButtonMarker* InputController::PerformClick(const engine::Vec2& screenPoint, float& cooldown) {
    cooldown = 0.0f;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return nullptr;
    const engine::Ray ray = camera->ScreenPointToRay(screenPoint);

    InputButtonMarker* best = nullptr;
    float bestDistance = kNoMarkerDistance;
    for (InputButtonMarker* marker : ObjectTracker::Get<InputButtonMarker>()) {
        const engine::Vec3 center = marker->transform().position();
        float along = 0.0f;
        // A slanted ray passes over different points at different heights, so each marker is
        // measured on the plane at its own height and not on the ground.
        if (!engine::RaycastGround(ray, along, center.y)) continue;
        const float distance = glm::distance(center, ray.GetPoint(along));
        // Equal distances go to the later marker.
        if (distance <= marker->clickRadius() && distance <= bestDistance) {
            // The radius decides who may win, the distance who does. Distance 1.5 in radius 2
            // loses to 0.8 in radius 1, while 0.6 in radius 0.5 is not considered.
            best = marker;
            bestDistance = distance;
        }
    }
    // Ground listeners run first and may destroy the winner.
    const engine::Ref<InputButtonMarker> winner(best);

    float along = 0.0f;
    // A ray that misses the ground plane posts no event and follows no car, but a marker found
    // above is still clicked.
    if (engine::RaycastGround(ray, along, 0.0f)) {
        const engine::Vec3 ground = ray.GetPoint(along);
        if (IEventBus* bus = Services::Get<IEventBus>())
            bus->Post(OnClickEvent{ground});
        else
            engine::Log::Warning("[Input] no event bus; a ground tap is not announced");
        if (engine::Engine::Get().input().GetKey(engine::KeyCode::W)) FollowCarNear(ground);
    }

    InputButtonMarker* clicked = winner.Get();
    if (!clicked) return nullptr;
    // Read before the click, whose listeners may destroy the marker.
    cooldown = clicked->clickCooldown();
    clicked->OnClicked();
    return clicked;
}

void InputController::FollowCarNear(const engine::Vec3& ground) {
    CameraMover* mover = m_cameraMover.Get();
    if (!mover) return;
    Car* nearest = nullptr;
    // The search starts at the reach itself, so a car farther away can never become the nearest.
    float best = kFollowCarDistance;
    for (Car* car : ObjectTracker::Get<Car>()) {
        engine::Vec3 p = car->position();
        // Flattened to the ground plane, so that a car's height does not add to its distance.
        p.y = 0;
        const float distance = glm::distance(p, ground);
        // Equal distances go to the later car.
        if (distance <= best) {
            nearest = car;
            best = distance;
        }
    }
    if (nearest) mover->Follow(&nearest->selfTransform());
}

// Keeps two fingers in fixed slots and zooms by the change of their distance between frames. A
// slot holds its finger until that finger is gone, so a third finger does not disturb the pair.
void InputController::UpdatePinch() {
    for (int* slot : {&m_pinchZoomingTouchId1, &m_pinchZoomingTouchId2}) {
        if (*slot == -1 || m_touchPositions.contains(*slot)) continue;
        *slot = -1;
        // The old distance belonged to another pair; comparing a new pair with it would make the
        // zoom jump.
        m_pinchZoomingDistance = -1.0f;
    }
    OrthoCameraZoomControls* zoom = m_zoomControls.Get();
    if (m_touchPositions.empty()) {
        m_isMultiTouchActive = false;
        // Lets the zoom roll back from beyond its limits, which is held off while fingers pinch.
        if (zoom) zoom->SetElasticZoomIsActive(false);
        return;
    }
    // One finger left of a pinch keeps multi-touch on until every finger is up.
    if (m_touchPositions.size() == 1) return;

    m_isMultiTouchActive = true;
    if (zoom) zoom->SetElasticZoomIsActive(true);
    // Takes the lowest finger id that is not in the other slot. With at least two positions there
    // is always one, so both slots are filled and the lookups below find their entries.
    const auto fill = [&](int& slot, int other) {
        if (slot != -1) return;
        for (const auto& entry : m_touchPositions)
            if (entry.first != other) {
                slot = entry.first;
                return;
            }
    };
    fill(m_pinchZoomingTouchId1, m_pinchZoomingTouchId2);
    fill(m_pinchZoomingTouchId2, m_pinchZoomingTouchId1);

    const float distance = glm::distance(m_touchPositions.at(m_pinchZoomingTouchId1),
                                         m_touchPositions.at(m_pinchZoomingTouchId2));
    // The first frame of a pair only stores its distance. After that the change is taken relative
    // to the shorter side: from 120 to 150 units on a side of 600 at speed 10 gives 30 / 600 * 10
    // = 0.5.
    if (m_pinchZoomingDistance > 0.0f && zoom) {
        const engine::Rect rect = m_inputRectTransform->rect();
        const float side = std::min(rect.width, rect.height);
        if (side > 0.0f)
            zoom->ZoomByScrollValue((distance - m_pinchZoomingDistance) / side * m_pinchZoomingSpeed);
    }
    m_pinchZoomingDistance = distance;
}

}  // namespace Game
