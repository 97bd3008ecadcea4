/*
 * Draws a finger image at the mouse position, showing a pressed or an idle picture, and fades it
 * in and out as a whole. Update handles the toggle key, the two pictures and the position; every
 * change of visibility goes through SetVisible, which replaces the running fade. While the
 * component is enabled it also listens for building level changes, and if set to do so it hides
 * the finger after a delay that each further change starts again.
 */
#include "game/input/FingerMousePointer.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/common.hpp>

#include "engine/animation/TweenManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/core/Services.h"

namespace Game {

void FingerMousePointer::Reflect(engine::TypeBuilder<FingerMousePointer>& t) {
    t.Field("m_canvasGroup", &FingerMousePointer::m_canvasGroup)
        .Field("m_fadingDuration", &FingerMousePointer::m_fadingDuration)
        .Field("m_fadingEasing", &FingerMousePointer::m_fadingEasing)
        .Field("m_fingerContainer", &FingerMousePointer::m_fingerContainer)
        .Field("m_idleState", &FingerMousePointer::m_idleState)
        .Field("m_pressedState", &FingerMousePointer::m_pressedState)
        .Field("m_mouseButtonId", &FingerMousePointer::m_mouseButtonId)
        .Field("m_autoHideWhenBuilding", &FingerMousePointer::m_autoHideWhenBuilding)
        .Field("m_autoHideDelay", &FingerMousePointer::m_autoHideDelay);
}

void FingerMousePointer::Awake() {
    const std::string& name = gameObject().name();
    // Update casts this number straight to a mouse button, so anything outside 0 to 2 is turned
    // away here.
    if (m_mouseButtonId < 0 || m_mouseButtonId > 2) {
        engine::Log::Error(fmt::format("[Input] FingerMousePointer '{}': m_mouseButtonId {} refused; using 0",
                                       name, m_mouseButtonId));
        m_mouseButtonId = 0;
    }
    if (!std::isfinite(m_fadingDuration) || m_fadingDuration < 0.0f) {
        engine::Log::Error(
            fmt::format("[Input] FingerMousePointer '{}': m_fadingDuration {} refused; using 0.2", name,
                        m_fadingDuration));
        m_fadingDuration = 0.2f;
    }
    if (!std::isfinite(m_autoHideDelay) || m_autoHideDelay < 0.0f) {
        engine::Log::Error(fmt::format(
            "[Input] FingerMousePointer '{}': m_autoHideDelay {} refused; using 0.2", name, m_autoHideDelay));
        m_autoHideDelay = 0.2f;
    }
    // The flag and the alpha have to start out agreeing, or the first press of the toggle key
    // would seem to do nothing.
    m_isVisible = false;
    if (engine::CanvasGroup* group = m_canvasGroup.Get()) group->SetAlpha(0.0f);
    ObjectTrackerExtensions::Track<FingerMousePointer>(this);
}

// With no event bus at this moment there is no subscription, and hiding by itself stays off until
// the component is enabled again with a bus present.
void FingerMousePointer::OnEnable() {
    if (IEventBus* bus = Services::Get<IEventBus>())
        m_subscription = bus->Subscribe<Game::OnBuildingSlotLevelChanged>(
            [this](const Game::OnBuildingSlotLevelChanged&) { OnBuildingSlotLevelChanged(); });
}

void FingerMousePointer::OnDisable() {
    // The handler captures this object, so it must not stay subscribed once the component is
    // disabled or destroyed.
    if (m_subscription) m_subscription->Unsubscribe();
    m_subscription.reset();
    m_pendingHide = {};  // the engine stops a disabled component's routines
}

void FingerMousePointer::Update() {
    const engine::Input& input = engine::Engine::Get().input();
    // The state wanted is toggled, not the current alpha, so a press in the middle of a fade turns
    // it round.
    if (input.GetKeyDown(engine::KeyCode::C)) SetVisible(!m_isVisible);
    const bool pressed = input.GetMouseButton(static_cast<engine::MouseButton>(m_mouseButtonId));
    if (engine::Image* image = m_pressedState.Get()) image->SetEnabled(pressed);
    if (engine::Image* image = m_idleState.Get()) image->SetEnabled(!pressed);
    // Done while hidden too, so the finger is already under the mouse when it fades in.
    PlaceAtMouse();
}

void FingerMousePointer::PlaceAtMouse() {
    engine::RectTransform* finger = m_fingerContainer.Get();
    if (!finger) return;
    const engine::RectTransform* parent = finger->parentRect();
    engine::Vec2 local;
    // If the mouse cannot be mapped onto the parent, the finger keeps its last place.
    if (!parent || !parent->ScreenPointToLocalPoint(engine::Engine::Get().input().mousePosition(), local))
        return;
    // anchoredPosition counts from the anchor reference point, local from the parent's pivot.
    const engine::Rect area = parent->rect();
    // The reference point lies between the two anchors at the share given by the pivot, for each
    // axis; when the anchors coincide it is simply that anchor.
    const engine::Vec2 anchor = glm::mix(finger->anchorMin(), finger->anchorMax(), finger->pivot());
    // For a parent area from x = -400 with width 800 and an anchor at 0, the reference is -400, so
    // a local x of -100 becomes an anchored x of 300.
    const engine::Vec2 reference(area.x + area.width * anchor.x, area.y + area.height * anchor.y);
    finger->SetAnchoredPosition(local - reference);
}

void FingerMousePointer::SetVisible(bool visible) {
    // Recorded before the group is looked up, so the state stays right even without one.
    m_isVisible = visible;
    // The old fade must end before the alpha is read, or both would go on writing it.
    m_fade.Kill();
    engine::CanvasGroup* group = m_canvasGroup.Get();
    if (!group) return;
    const float target = visible ? 1.0f : 0.0f;
    // Shortened to the part of the way that is left, which keeps the speed of fading constant:
    // hiding from alpha 0.75 with a full duration of 0.2 takes 0.15 s.
    const float duration = m_fadingDuration * std::fabs(group->alpha() - target);
    // Covers both a fading duration of 0 and an alpha already at its target.
    if (duration <= 0.0f) {
        group->SetAlpha(target);
        return;
    }
    // The callbacks hold a checked handle instead of the raw pointer, since the group may be gone
    // before the tween ends.
    const engine::Ref<engine::CanvasGroup> handle(group);
    m_fade = engine::Engine::Get()
                 .tweens()
                 .To([handle] { return handle.Get() ? handle->alpha() : 0.0f; },
                     [handle](float alpha) {
                         if (engine::CanvasGroup* g = handle.Get()) g->SetAlpha(alpha);
                     },
                     target, duration)
                 .SetEase(m_fadingEasing.ease)
                 .SetTarget(*group);
}

void FingerMousePointer::OnBuildingSlotLevelChanged() {
    if (!m_autoHideWhenBuilding) return;
    // Ending the earlier wait makes a run of level changes hide the finger once, a full delay
    // after the last of them.
    StopRoutine(m_pendingHide);
    m_pendingHide = StartRoutine(HideAfterDelay());
}

engine::Routine FingerMousePointer::HideAfterDelay() {
    co_await engine::WaitForSeconds{m_autoHideDelay};
    // The routine is about to end by itself, so its handle is dropped and a later level change
    // does not try to stop a finished routine.
    m_pendingHide = {};
    SetVisible(false);
}

}  // namespace Game
