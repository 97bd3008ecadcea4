#pragma once
// One event waiting in the persistent queue: its data and the user properties of the moment it
// was tracked, as parallel lists of texts.
#include <string>
#include <vector>

#include "modules/analytics/AnalyticsData.h"
#include "modules/analytics/ETrackingEndpoint.h"

namespace Brisk::Analytics {

class TrackEventCacheData {
public:
    // Marks a none value in the text lists.
    static constexpr const char* STRING_NULL_VALUE = "__ANALYTICS_MODULE_NULL_VALUE";

    std::string eventName;
    std::vector<std::string> m_eventDataKeys;
    std::vector<std::string> m_eventDataValues;
    std::vector<std::string> m_userDataKeys;
    std::vector<std::string> m_userDataValues;
    ETrackingEndpoint endPoint = ETrackingEndpoint::AMPLITUDE;

    // Fills this entry (lists cleared first; a none dictionary gives empty lists).
    void Fill(const std::string& name, const AnalyticsData* eventData, const AnalyticsData* userData,
              ETrackingEndpoint endpoint);

    // Parallel lists into a dictionary: every value as text, the marker as none. Lists of unequal
    // length pair up as far as both go.
    static void DoubleArrayToDictionary(const std::vector<std::string>& keys,
                                        const std::vector<std::string>& values, AnalyticsData& into);
    static void DictionaryToDoubleArray(const AnalyticsData* dictionary, std::vector<std::string>& keys,
                                        std::vector<std::string>& values);
};

}  // namespace Brisk::Analytics
