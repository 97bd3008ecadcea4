#pragma once
// The interface's hit test and pointer dispatch. Hits are graphics with raycastTarget, active and
// enabled, under an enabled root Canvas, containing the point, with no CanvasGroup above them
// that stops raycasts. Colour alpha does not matter: a transparent image still catches taps.
// Order: root canvas sortingOrder, then canvas enable order, then hierarchy (later siblings and
// children above). A click goes to the nearest active, enabled Selectable at or above the hit;
// a non-interactable one still takes it (and ignores it), as a handler up the chain would.
//
// The static functions work without an EventSystem component; an enabled component also feeds
// them each frame from Input (the first touch, else the left mouse button).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class TypeBuilder;
class Graphic;
class Selectable;
class Transform;

class EventSystem final : public Component {
public:
    // The first enabled event system, or null.
    static EventSystem* current();

    static Graphic* RaycastTopmost(const Vec2& screenPoint);
    // Every hit, topmost first; out is cleared and reused.
    static void RaycastAll(const Vec2& screenPoint, std::vector<Graphic*>& out);
    static bool IsPointerOverInterface(const Vec2& screenPoint);
    // True when a is drawn above b (both graphics under canvases).
    static bool IsDrawnAbove(const Graphic& a, const Graphic& b);
    // The Selectable a pointer event on the object goes to, or null.
    static Selectable* FindHandler(const GameObject& object);

    // A press and release at one point; returns the Selectable that took the click, or null.
    static Selectable* Click(const Vec2& screenPoint);
    static void PointerDown(const Vec2& screenPoint);
    static void PointerDrag(const Vec2& screenPoint);
    // Clicks the pressed Selectable when the release is over it.
    static void PointerUp(const Vec2& screenPoint);
    static Selectable* pressed();

    static void Reflect(TypeBuilder<EventSystem>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool m_pointerDown = false;
    int m_fingerId = -1;
};

}  // namespace engine
