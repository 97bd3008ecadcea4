#include "game/core/ObjectTrackerExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace Game {

TrackedObject* ObjectTrackerExtensions::TrackedObjectOf(engine::Component* component, bool create) {
    if (create && !engine::IsAlive(component)) {
        engine::Log::Error("[ObjectTracker] Can't track a null or destroyed component");
        return nullptr;
    }
    // Untracking also runs from the component's own OnDestroy, when it is no longer alive but its
    // object lives on; once the object goes, its TrackedObject's teardown removes everything.
    if (!component || !component->gameObject().IsAlive()) return nullptr;
    engine::GameObject& gameObject = component->gameObject();
    TrackedObject* tracked = gameObject.GetComponent<TrackedObject>();
    if (!tracked && create) tracked = gameObject.AddComponent<TrackedObject>();
    return engine::IsAlive(tracked) ? tracked : nullptr;
}

}  // namespace Game
