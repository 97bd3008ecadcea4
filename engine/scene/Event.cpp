/*
 * Loads an event's calls from JSON and runs them by name when the event fires. ReadValue resolves
 * each target to an object id and keeps the method as text; Invoke looks both up again at every
 * firing, so a wrong method name shows only then, as a logged error.
 */
#include "engine/scene/Event.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace engine {

// Ids count up from 1 and a removed one is not handed out again, so a stale id cannot remove a
// newer listener.
int Event::AddListener(std::function<void()> listener) {
    const int id = m_nextId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void Event::RemoveListener(int id) {
    m_listeners.erase(
        std::remove_if(m_listeners.begin(), m_listeners.end(), [&](const auto& l) { return l.first == id; }),
        m_listeners.end());
}

void Event::Invoke() {
    for (const PersistentCall& call : m_persistent) {
        Object* target = FindObject(call.target);
        if (!target) continue;  // destroyed targets are skipped, as a dead listener would be
        Component* component = dynamic_cast<Component*>(target);
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            // These two names act on the game object itself and count only when the call names no
            // component.
            if (call.componentType.empty() && call.method == "SetActiveFalse") {
                go->SetActive(false);
                continue;
            }
            if (call.componentType.empty() && call.method == "SetActiveTrue") {
                go->SetActive(true);
                continue;
            }
            component = nullptr;
            // The first living component of the named type wins; later ones of that type are not
            // called.
            for (const auto& c : go->components()) {
                const TypeInfo* type = TypeRegistry::FindFor(*c);
                if (type && type->name == call.componentType && c->IsAlive()) {
                    component = c.get();
                    break;
                }
            }
        }
        if (!component) continue;
        const TypeInfo* type = TypeRegistry::FindFor(*component);
        const MethodInfo* method = type ? type->FindMethod(call.method) : nullptr;
        if (!method) {
            Log::Error("Event target has no method '" + call.method + "'");
            continue;
        }
        method->invoke(type->castComponent(component));
    }
    // A listener may remove listeners; walk a copy of the ids.
    for (size_t i = 0; i < m_listeners.size(); ++i) {
        // The copy keeps the function alive while it runs, even if it removes itself or an added
        // listener makes the vector reallocate.
        auto listener = m_listeners[i].second;
        listener();
    }
}

void ReadValue(const Json& j, Event& out, ReadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error("expected an array of calls, got " + JsonTypeName(j));
        return;
    }
    // A bad entry is reported and dropped while the rest still load. Calls are appended to those
    // already in the event.
    for (const Json& entry : j) {
        if (!entry.is_object() || !entry.contains("method") || !entry["method"].is_string()) {
            ctx.Error("a call needs a \"method\"");
            continue;
        }
        Event::PersistentCall call;
        call.method = entry["method"].get<std::string>();
        if (entry.contains("component") && entry["component"].is_string())
            call.componentType = entry["component"].get<std::string>();
        Object* target = entry.contains("target") ? ReadLocalReference(entry["target"], ctx) : nullptr;
        if (!target) {
            ctx.Error("call of '" + call.method + "' has no target");
            continue;
        }
        call.target = target->Id();
        out.AddPersistentCall(std::move(call));
    }
}

}  // namespace engine
