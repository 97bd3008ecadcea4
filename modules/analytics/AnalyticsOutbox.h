#pragma once
// What an adapter has handed to its service and the service has not acknowledged yet, kept in the
// preference store under the adapter's key as {"entries":[{"id", "payload"}, ...]}, oldest first.
// An entry leaves only when the service accepted it (or refused it for good), so events survive
// restarts and crashes; its id goes with every attempt, so a service can count a retry once.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Brisk::Analytics {

class AnalyticsOutbox {
public:
    struct Entry {
        std::string id;
        std::string payload;  // the service's own JSON for one event, without keys or tokens
    };

    // The whole list is rewritten on every change, so it stays bounded (a long time offline).
    static constexpr size_t kDefaultCapacity = 1000;

    AnalyticsOutbox(std::string serviceName, std::string preferenceKey, size_t capacity = kDefaultCapacity);

    // Reads the saved entries; unreadable text is logged and set aside under "<key>_unreadable".
    void Load();
    // Appends an entry with a fresh id and commits the store (together with anything else written
    // to it since the last commit). When full, the oldest entry is dropped with a warning.
    const Entry& Add(std::string payload);
    // Takes out the entries with these ids and commits the store.
    void Remove(const std::vector<std::string>& ids);

    const std::deque<Entry>& entries() const { return m_entries; }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const std::string& serviceName() const { return m_serviceName; }
    const std::string& preferenceKey() const { return m_preferenceKey; }

    std::string ToJsonText() const;

private:
    void Commit() const;

    std::string m_serviceName;
    std::string m_preferenceKey;
    size_t m_capacity;
    std::deque<Entry> m_entries;
};

}  // namespace Brisk::Analytics
