/*
 * Finds the topmost graphic under a screen point and sends presses, drags, releases and clicks to
 * the Selectable that handles it. PointerDown picks the handler and stores it in one static
 * reference; PointerDrag and PointerUp then use that reference, wherever the pointer has moved
 * since. Update turns touches or the left mouse button into these calls, and its member fields
 * only track which pointer it is following. Code that calls the static functions directly shares
 * the same stored press.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LiveList.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

LiveList<EventSystem>& Systems() {
    static LiveList<EventSystem> list;
    return list;
}

Ref<Selectable>& PressedRef() {
    static Ref<Selectable> pressed;
    return pressed;
}

// Counts the ancestors, so a root has depth 0.
int Depth(const Transform* t) {
    int d = 0;
    for (; t->parent(); t = t->parent()) ++d;
    return d;
}

// Later in a depth-first walk means drawn later, so on top.
bool LaterInHierarchy(const Transform* a, const Transform* b) {
    // A graphic is not later than itself; std::sort needs this strict ordering.
    if (a == b) return false;
    int da = Depth(a), db = Depth(b);
    const Transform* pa = a;
    const Transform* pb = b;
    // Lifts the deeper one to the other's depth. If both then meet in one object, one was an
    // ancestor of the other.
    for (; da > db; --da) pa = pa->parent();
    for (; db > da; --db) pb = pb->parent();
    if (pa == pb) return Depth(a) > Depth(b);  // a descendant draws over its ancestor
    // Climbs in step until both are siblings, whose order decides. For A/B/C against A/D, C is
    // first lifted to B, then B and D are compared under A. Objects in separate trees end at their
    // roots, where both parents are null.
    while (pa->parent() != pb->parent()) {
        pa = pa->parent();
        pb = pb->parent();
    }
    return pa->GetSiblingIndex() > pb->GetSiblingIndex();
}

// The root canvas a graphic is drawn on, when it can be hit at all.
Canvas* HittableCanvas(const Graphic& g) {
    if (!g.IsAlive() || !g.isActiveAndEnabled() || !g.raycastTarget()) return nullptr;
    const RectTransform* rt = g.rectTransform();
    if (!rt) return nullptr;
    Canvas* root = rt->rootCanvas();
    if (!root || !root->isActiveAndEnabled()) return nullptr;
    if (!CanvasGroup::GroupsBlockRaycasts(g.gameObject())) return nullptr;
    return root;
}

// HittableCanvas must come first: it returns null when there is no RectTransform, which the second
// test dereferences.
bool Hits(const Graphic& g, const Vec2& point) {
    return HittableCanvas(g) && g.rectTransform()->ContainsScreenPoint(point);
}

}  // namespace

void EventSystem::Reflect(TypeBuilder<EventSystem>& /*t*/) {}

EventSystem* EventSystem::current() {
    const auto& items = Systems().items();
    return items.empty() ? nullptr : items.front();
}

bool EventSystem::IsDrawnAbove(const Graphic& a, const Graphic& b) {
    const RectTransform* ra = a.rectTransform();
    const RectTransform* rb = b.rectTransform();
    const Canvas* ca = ra ? ra->rootCanvas() : nullptr;
    const Canvas* cb = rb ? rb->rootCanvas() : nullptr;
    // A graphic under a canvas beats one without; if neither has one, neither is above the other.
    if (!ca || !cb) return ca != nullptr;
    if (ca != cb) {
        if (ca->sortingOrder() != cb->sortingOrder()) return ca->sortingOrder() > cb->sortingOrder();
        return ca->enableSerial() > cb->enableSerial();
    }
    return LaterInHierarchy(&a.transform(), &b.transform());
}

Graphic* EventSystem::RaycastTopmost(const Vec2& screenPoint) {
    // Pending layout is applied first so the hit test sees current rectangles.
    LayoutRebuilder::RebuildPending();
    Graphic* best = nullptr;
    for (Graphic* g : Graphic::allGraphics())
        if (Hits(*g, screenPoint) && (!best || IsDrawnAbove(*g, *best))) best = g;
    return best;
}

void EventSystem::RaycastAll(const Vec2& screenPoint, std::vector<Graphic*>& out) {
    LayoutRebuilder::RebuildPending();
    out.clear();
    for (Graphic* g : Graphic::allGraphics())
        if (Hits(*g, screenPoint)) out.push_back(g);
    std::sort(out.begin(), out.end(),
              [](const Graphic* a, const Graphic* b) { return IsDrawnAbove(*a, *b); });
}

bool EventSystem::IsPointerOverInterface(const Vec2& screenPoint) {
    return RaycastTopmost(screenPoint) != nullptr;
}

// Disabled Selectables are passed over and the walk goes on upwards. Interactability is not
// checked, so a non-interactable child keeps the event from reaching its parent. With several on
// one object, the first in component order wins.
Selectable* EventSystem::FindHandler(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->IsAlive() && s->isActiveAndEnabled())
                return s;
    return nullptr;
}

Selectable* EventSystem::pressed() {
    return PressedRef().Get();
}

void EventSystem::PointerDown(const Vec2& screenPoint) {
    // A press that was never released gets its release here, without a click, before the new one
    // replaces it.
    if (Selectable* old = pressed()) old->OnPointerUp(screenPoint);
    PressedRef().Reset();
    Graphic* hit = RaycastTopmost(screenPoint);
    Selectable* handler = hit ? FindHandler(hit->gameObject()) : nullptr;
    if (!handler) return;
    // Stored before the callback, so pressed() already names the handler inside OnPointerDown.
    PressedRef() = handler;
    handler->OnPointerDown(screenPoint);
}

void EventSystem::PointerDrag(const Vec2& screenPoint) {
    if (Selectable* s = pressed()) s->OnPointerDrag(screenPoint);
}

void EventSystem::PointerUp(const Vec2& screenPoint) {
    Selectable* down = pressed();
    // Cleared before the callbacks, so pressed() is null during OnPointerUp and OnPointerClick
    // unless they start a new press.
    PressedRef().Reset();
    if (!down) return;
    down->OnPointerUp(screenPoint);
    // A click needs the release over the same handler the press went to.
    Graphic* hit = RaycastTopmost(screenPoint);
    if (hit && FindHandler(hit->gameObject()) == down) down->OnPointerClick(screenPoint);
}

Selectable* EventSystem::Click(const Vec2& screenPoint) {
    PointerDown(screenPoint);
    // Read between the two calls because PointerUp clears the reference.
    Selectable* target = pressed();
    PointerUp(screenPoint);
    return target && target->IsAlive() ? target : nullptr;
}

void EventSystem::OnEnable() {
    Systems().Add(this);
}

void EventSystem::OnDisable() {
    Systems().Remove(this);
    // Forgets the followed pointer, so enabling the component again does not resume an old drag.
    m_pointerDown = false;
    m_fingerId = -1;
}

void EventSystem::Update() {
    // Only the first event system feeds the pointer, so two loaded scenes do not click twice.
    if (current() != this || !Engine::Exists()) return;
    const Input& input = Engine::Get().input();
    // Any touch makes this frame skip the mouse branch below.
    if (!input.touches().empty()) {
        for (const Touch& touch : input.touches()) {
            // While one finger is held the others are ignored: with finger 0 down, a tap by finger
            // 1 does nothing. Once finger 0 ends, a later touch in the same list can start a
            // press.
            if (m_pointerDown && touch.fingerId != m_fingerId) continue;
            switch (touch.phase) {
                case TouchPhase::Began:
                    if (m_pointerDown) break;
                    m_pointerDown = true;
                    m_fingerId = touch.fingerId;
                    PointerDown(touch.position);
                    break;
                case TouchPhase::Moved:
                    if (m_pointerDown) PointerDrag(touch.position);
                    break;
                case TouchPhase::Stationary:
                    break;
                case TouchPhase::Ended:
                    if (m_pointerDown) PointerUp(touch.position);
                    m_pointerDown = false;
                    m_fingerId = -1;
                    break;
                case TouchPhase::Canceled:
                    // Calls the handler directly instead of PointerUp, so a cancelled touch
                    // releases without clicking.
                    if (Selectable* s = pressed()) s->OnPointerUp(touch.position);
                    PressedRef().Reset();
                    m_pointerDown = false;
                    m_fingerId = -1;
                    break;
            }
        }
        return;
    }
    const Vec2 mouse = input.mousePosition();
    if (input.GetMouseButtonDown(MouseButton::Left)) {
        m_pointerDown = true;
        PointerDown(mouse);
    } else if (m_pointerDown && input.GetMouseButton(MouseButton::Left)) {
        PointerDrag(mouse);
    } else if (m_pointerDown) {
        // Reached on the first frame the button is no longer held, so no separate button-up event
        // is needed.
        m_pointerDown = false;
        PointerUp(mouse);
    }
}

}  // namespace engine
