/*
 * Flattens event and user dictionaries into parallel key and value texts for storage, and builds
 * dictionaries back from them. The original types are not kept: an integer 5 returns as the text
 * "5".
 */
#include "modules/analytics/TrackEventCacheData.h"

#include <algorithm>

namespace Brisk::Analytics {

void TrackEventCacheData::Fill(const std::string& name, const AnalyticsData* eventData,
                               const AnalyticsData* userData, ETrackingEndpoint endpoint) {
    eventName = name;
    endPoint = endpoint;
    DictionaryToDoubleArray(eventData, m_eventDataKeys, m_eventDataValues);
    DictionaryToDoubleArray(userData, m_userDataKeys, m_userDataValues);
}

// Each entry adds to both lists, so they stay equal in length and index i pairs a key with its
// value. A null dictionary leaves both empty.
void TrackEventCacheData::DictionaryToDoubleArray(const AnalyticsData* dictionary,
                                                  std::vector<std::string>& keys,
                                                  std::vector<std::string>& values) {
    keys.clear();
    values.clear();
    if (!dictionary) return;
    for (const auto& [key, value] : *dictionary) {
        keys.push_back(key);
        // The marker keeps a none value apart from an empty text, which the lists could not
        // otherwise tell from each other.
        values.push_back(value.isNone() ? std::string(STRING_NULL_VALUE) : value.ToText());
    }
}

void TrackEventCacheData::DoubleArrayToDictionary(const std::vector<std::string>& keys,
                                                  const std::vector<std::string>& values,
                                                  AnalyticsData& into) {
    into.Clear();
    const size_t count = std::min(keys.size(), values.size());
    into.Reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (values[i] == STRING_NULL_VALUE)
            into.Set(keys[i], AnalyticsValue());
        else
            into.Set(keys[i], AnalyticsValue(values[i]));
    }
}

}  // namespace Brisk::Analytics
