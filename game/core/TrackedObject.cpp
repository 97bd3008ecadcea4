#include "game/core/TrackedObject.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "game/core/ObjectTracker.h"

namespace Game {

void TrackedObject::TrackComponent(engine::Component* component, std::type_index type) {
    if (!engine::IsAlive(component)) {
        engine::Log::Error(std::string("[TrackedObject] Ignored tracking a null or destroyed component as ") +
                           type.name());
        return;
    }
    if (&component->gameObject() != &gameObject()) {
        // Its entry would follow the wrong object's activation.
        engine::Log::Error("[TrackedObject] '" + component->name() + "' belongs to another object than '" +
                           gameObject().name() + "'; not tracked");
        return;
    }
    TypeSet* typeSet = Find(type);
    if (!typeSet) {
        if (m_components.empty()) m_components.reserve(2);
        typeSet = &m_components.emplace_back(TypeSet{type, {}});
    }
    std::vector<TrackedComponent>& set = typeSet->components;
    const engine::ObjectId id = component->Id();
    if (std::none_of(set.begin(), set.end(), [&](const TrackedComponent& t) { return t.id == id; }))
        set.push_back({component, id});
    // On an inactive object the entry waits for activation.
    if (m_listed) ObjectTracker::Add(component, type);
}

void TrackedObject::UntrackComponent(engine::Component* component, std::type_index type) {
    TypeSet* typeSet = Find(type);
    if (!typeSet)
        throw std::out_of_range(std::string("TrackedObject: type was never tracked on this object: ") +
                                type.name());
    if (!component) return;
    const engine::ObjectId id = component->Id();
    std::erase_if(typeSet->components, [&](const TrackedComponent& t) { return t.id == id; });
    ObjectTracker::Remove(component, id, type);
}

TrackedObject::TypeSet* TrackedObject::Find(std::type_index type) {
    for (TypeSet& typeSet : m_components)
        if (typeSet.type == type) return &typeSet;
    return nullptr;
}

const std::vector<TrackedObject::TrackedComponent>* TrackedObject::TrackedAs(std::type_index type) const {
    for (const TypeSet& typeSet : m_components)
        if (typeSet.type == type) return &typeSet.components;
    return nullptr;
}

void TrackedObject::OnEnable() {
    m_listed = true;
    for (auto& [type, set] : m_components) {
        // A component destroyed on its own while the object was inactive is forgotten here.
        std::erase_if(set, [](const TrackedComponent& t) { return engine::FindObject(t.id) == nullptr; });
        for (const TrackedComponent& tracked : set) ObjectTracker::Add(tracked.component, type);
    }
}

void TrackedObject::OnDisable() {
    m_listed = false;
    // Runs on deactivation and on destruction; the components are then dead but still allocated,
    // or already freed when destroyed on their own, so removal goes by handle.
    for (auto& [type, set] : m_components) {
        for (const TrackedComponent& tracked : set)
            ObjectTracker::Remove(tracked.component, tracked.id, type);
    }
}

}  // namespace Game
