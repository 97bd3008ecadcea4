#pragma once
// A click-style event: persistent calls set in data (target component + method name) and
// listeners added by code. Invoking runs the persistent calls first, then the listeners.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class Event {
public:
    struct PersistentCall {
        ObjectId target;  // a component, or a game object whose component of componentType is meant
        std::string componentType;
        std::string method;
    };

    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { m_listeners.clear(); }
    void AddPersistentCall(PersistentCall call) { m_persistent.push_back(std::move(call)); }
    int persistentCallCount() const { return static_cast<int>(m_persistent.size()); }
    // What a button is bound to, for tools that look a button up by its handler.
    const std::vector<PersistentCall>& persistentCalls() const { return m_persistent; }
    int listenerCount() const { return static_cast<int>(m_listeners.size()); }
    bool empty() const { return m_persistent.empty() && m_listeners.empty(); }

    void Invoke();

private:
    std::vector<PersistentCall> m_persistent;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_nextId = 1;
};

// [{"target": <local id>, "component": "TypeName", "method": "Name"}, ...]
void ReadValue(const Json& j, Event& out, ReadContext& ctx);

}  // namespace engine
