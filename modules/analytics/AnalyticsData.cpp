/*
 * Keeps keyed values in a flat vector and finds them by linear scan, so entries stay in the order
 * in which they were first added and no key appears twice.
 */
#include "modules/analytics/AnalyticsData.h"

#include <algorithm>

namespace Brisk::Analytics {

AnalyticsData::AnalyticsData(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) Set(entry.first, entry.second);
}

void AnalyticsData::Set(std::string_view key, AnalyticsValue value) {
    for (Entry& entry : m_entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    // Reached only when no entry has the key, which is what keeps keys unique; the viewed text is
    // copied into an owned string here.
    m_entries.emplace_back(std::string(key), std::move(value));
}

const AnalyticsValue* AnalyticsData::Find(std::string_view key) const {
    for (const Entry& entry : m_entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

bool AnalyticsData::Remove(std::string_view key) {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& entry) { return entry.first == key; });
    if (it == m_entries.end()) return false;
    m_entries.erase(it);
    return true;
}

}  // namespace Brisk::Analytics
