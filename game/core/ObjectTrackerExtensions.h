#pragma once
// How components register themselves: ObjectTrackerExtensions::Track<BuildingSlot>(this), once,
// when created; the entry then follows the object's activation and destruction.
#include <typeindex>

#include "engine/core/Component.h"
#include "game/core/TrackedObject.h"

namespace Game {

class ObjectTrackerExtensions {
public:
    template <class T>
    static void Track(T* component) {
        if (TrackedObject* tracked = TrackedObjectOf(component, true)) tracked->TrackComponent<T>(component);
    }
    // Nothing happens when the object has no (live) TrackedObject: its teardown has removed everything.
    template <class T>
    static void Untrack(T* component) {
        if (TrackedObject* tracked = TrackedObjectOf(component, false))
            tracked->UntrackComponent<T>(component);
    }

private:
    static TrackedObject* TrackedObjectOf(engine::Component* component, bool create);
};

}  // namespace Game
