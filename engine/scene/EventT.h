#pragma once
// A typed notification for code listeners, such as a toggle's new value. Unlike engine::Event it
// has no persistent calls: data cannot name a method that takes an argument.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class EventT {
public:
    // Returns an id for RemoveListener.
    int AddListener(std::function<void(Args...)> listener) {
        const int id = m_nextId++;
        m_listeners.emplace_back(id, std::move(listener));
        return id;
    }
    void RemoveListener(int id) {
        for (size_t i = 0; i < m_listeners.size(); ++i)
            if (m_listeners[i].first == id) {
                m_listeners.erase(m_listeners.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    void RemoveAllListeners() { m_listeners.clear(); }
    int listenerCount() const { return static_cast<int>(m_listeners.size()); }

    // A listener may add or remove listeners; each call takes its own copy so removal is safe.
    void Invoke(Args... args) {
        for (size_t i = 0; i < m_listeners.size(); ++i) {
            auto listener = m_listeners[i].second;
            listener(args...);
        }
    }

private:
    std::vector<std::pair<int, std::function<void(Args...)>>> m_listeners;
    int m_nextId = 1;
};

}  // namespace engine
