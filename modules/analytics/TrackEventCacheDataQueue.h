#pragma once
// Events waiting for the install parameters, oldest first, kept in the preference store under
// "Analytics_Events_To_Track" as {"m_data":[{"eventName", "m_eventDataKeys", "m_eventDataValues",
// "m_userDataKeys", "m_userDataValues", "endPoint"}, ...]}. Spent entries are recycled.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "modules/analytics/TrackEventCacheData.h"

namespace Brisk::Analytics {

class TrackEventCacheDataQueue {
public:
    static constexpr const char* EVENTS_TO_TRACK_KEY = "Analytics_Events_To_Track";

    TrackEventCacheDataQueue();

    void Enqueue(const std::string& eventName, const AnalyticsData* eventData, const AnalyticsData* userData,
                 ETrackingEndpoint endPoint);
    // The oldest entry; it stays valid until the next Enqueue (it is recycled then).
    TrackEventCacheData& Dequeue();
    size_t count() const { return m_data.size(); }
    bool empty() const { return m_data.empty(); }
    const std::vector<std::unique_ptr<TrackEventCacheData>>& data() const { return m_data; }

    // Writes the queue's text under its key without flushing: a caller that must commit it
    // together with other changes flushes once for all.
    void Write() const;
    // Writes and flushes the store to disk.
    void Save() const;
    // Reads the saved queue; an unreadable one is logged and replaced by an empty one.
    void Load();

    std::string ToJsonText() const;
    // False when the text holds no queue.
    bool FromJsonText(std::string_view text);

private:
    std::unique_ptr<TrackEventCacheData> TakeFromPool();

    std::vector<std::unique_ptr<TrackEventCacheData>> m_data;
    std::vector<std::unique_ptr<TrackEventCacheData>> m_pool;  // never persisted
};

}  // namespace Brisk::Analytics
