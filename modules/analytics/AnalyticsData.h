#pragma once
// A dictionary of analytics values in insertion order (what the services receive follows it).
// Setting an existing key replaces its value in place.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/analytics/AnalyticsValue.h"

namespace Brisk::Analytics {

class AnalyticsData {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsData() = default;
    AnalyticsData(std::initializer_list<Entry> entries);

    void Set(std::string_view key, AnalyticsValue value);
    // Null when the key is absent.
    const AnalyticsValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    bool Remove(std::string_view key);
    // Keeps the capacity, so a reused dictionary stops allocating.
    void Clear() { m_entries.clear(); }
    void Reserve(size_t count) { m_entries.reserve(count); }

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    friend bool operator==(const AnalyticsData&, const AnalyticsData&) = default;

private:
    std::vector<Entry> m_entries;
};

}  // namespace Brisk::Analytics
