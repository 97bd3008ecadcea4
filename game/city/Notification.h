#pragma once
// A list of listeners called in the order they were added. Listeners may add or remove listeners
// (themselves included) while it is being invoked; removed ones are not called again.
#include <functional>
#include <utility>
#include <vector>

namespace Game {

template <class... Args>
class Notification {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener; ids start at 1, so 0 can mean "none".
    int AddListener(Listener listener) {
        m_entries.push_back({++m_lastId, std::move(listener)});
        return m_lastId;
    }
    void RemoveListener(int id) {
        for (Entry& e : m_entries)
            if (e.id == id) e.id = 0;  // compacted when no invocation is running
        Compact();
    }
    int listenerCount() const {
        int n = 0;
        for (const Entry& e : m_entries) n += e.id != 0 ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) {
        ++m_depth;
        // Index loop: listeners added meanwhile are appended and called in this pass too.
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].id == 0) continue;
            Listener call = m_entries[i].listener;  // the entry may move if the list grows
            call(args...);
        }
        --m_depth;
        Compact();
    }

private:
    struct Entry {
        int id;
        Listener listener;
    };
    void Compact() {
        if (m_depth > 0) return;
        std::erase_if(m_entries, [](const Entry& e) { return e.id == 0; });
    }

    std::vector<Entry> m_entries;
    int m_lastId = 0;
    int m_depth = 0;
};

}  // namespace Game
