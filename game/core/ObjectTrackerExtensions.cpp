#include "game/core/ObjectTrackerExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace Game {

TrackedObject* ObjectTrackerExtensions::TrackedObjectOf(engine::Component* component, bool create) {
    if (!engine::IsAlive(component)) {
        if (create) engine::Log::Error("[ObjectTracker] Can't track a null or destroyed component");
        return nullptr;
    }
    engine::GameObject& gameObject = component->gameObject();
    TrackedObject* tracked = gameObject.GetComponent<TrackedObject>();
    if (!tracked && create) tracked = gameObject.AddComponent<TrackedObject>();
    return tracked;
}

}  // namespace Game
