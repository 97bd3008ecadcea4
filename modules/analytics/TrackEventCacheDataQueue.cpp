/*
 * Queues events in memory, oldest first, and converts the whole queue to and from one JSON text in
 * the preference store. Entries move between two lists: Enqueue and FromJsonText take them from
 * the pool or create them, and Dequeue puts them back. Changes reach the store only through Write
 * or Save, not through Enqueue or Dequeue themselves.
 */
#include "modules/analytics/TrackEventCacheDataQueue.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Preferences.h"
#include "modules/analytics/AnalyticsDebug.h"
#include "modules/analytics/AnalyticsJson.h"
#include "modules/analytics/JsonValues.h"

namespace Brisk::Analytics {
namespace {

using Json = nlohmann::ordered_json;

// The list under its name, or under the name it had before.
void ReadList(const Json& entry, const char* name, const char* earlierName, std::vector<std::string>& out) {
    out.clear();
    if (!AnalyticsJson::Read(entry, name, out)) AnalyticsJson::Read(entry, earlierName, out);
}

}  // namespace

TrackEventCacheDataQueue::TrackEventCacheDataQueue() {
    m_data.reserve(10);
    m_pool.reserve(10);
}

// A recycled entry still holds its old event, so the caller must overwrite each field: Enqueue
// does it through Fill, FromJsonText field by field.
std::unique_ptr<TrackEventCacheData> TrackEventCacheDataQueue::TakeFromPool() {
    if (m_pool.empty()) return std::make_unique<TrackEventCacheData>();
    std::unique_ptr<TrackEventCacheData> entry = std::move(m_pool.back());
    m_pool.pop_back();
    return entry;
}

void TrackEventCacheDataQueue::Enqueue(const std::string& eventName, const AnalyticsData* eventData,
                                       const AnalyticsData* userData, ETrackingEndpoint endPoint) {
    std::unique_ptr<TrackEventCacheData> entry = TakeFromPool();
    entry->Fill(eventName, eventData, userData, endPoint);
    m_data.push_back(std::move(entry));
}

// The reference is to the heap object, so growth of the pool's vector does not move it. The pool
// hands out its last entry first, so this one is the next to be reused, by FromJsonText as well as
// Enqueue.
TrackEventCacheData& TrackEventCacheDataQueue::Dequeue() {
    // The caller checks empty(); the entry moves to the pool, still readable until reused.
    m_pool.push_back(std::move(m_data.front()));
    m_data.erase(m_data.begin());
    return *m_pool.back();
}

std::string TrackEventCacheDataQueue::ToJsonText() const {
    Json entries = Json::array();
    for (const auto& entry : m_data) {
        Json e = Json::object();
        e["eventName"] = entry->eventName;
        e["m_eventDataKeys"] = entry->m_eventDataKeys;
        e["m_eventDataValues"] = entry->m_eventDataValues;
        e["m_userDataKeys"] = entry->m_userDataKeys;
        e["m_userDataValues"] = entry->m_userDataValues;
        // Stored as a number, so the enumerator values are part of the saved format; renumbering
        // them would send saved events to another endpoint.
        e["endPoint"] = static_cast<int32_t>(entry->endPoint);
        entries.push_back(std::move(e));
    }
    Json root = Json::object();
    root["m_data"] = std::move(entries);
    return JsonValues::Dump(root);
}

// Text that does not parse, or has no "m_data" array, returns false before the current queue is
// touched. Past that point the queue is replaced and bad elements are skipped one by one.
bool TrackEventCacheDataQueue::FromJsonText(std::string_view text) {
    const Json parsed = Json::parse(text, nullptr, false);
    if (!parsed.is_object()) return false;
    const auto list = parsed.find("m_data");
    if (list == parsed.end() || !list->is_array()) return false;
    m_data.clear();
    int skipped = 0;
    for (const Json& element : *list) {
        if (!element.is_object()) {
            ++skipped;
            continue;
        }
        std::unique_ptr<TrackEventCacheData> entry = TakeFromPool();
        entry->eventName.clear();
        AnalyticsJson::Read(element, "eventName", entry->eventName);
        ReadList(element, "m_eventDataKeys", "eventDataKeys", entry->m_eventDataKeys);
        ReadList(element, "m_eventDataValues", "eventDataValues", entry->m_eventDataValues);
        ReadList(element, "m_userDataKeys", "userDataKeys", entry->m_userDataKeys);
        ReadList(element, "m_userDataValues", "userDataValues", entry->m_userDataValues);
        int32_t endPoint = 0;
        AnalyticsJson::Read(element, "endPoint", endPoint);
        entry->endPoint = static_cast<ETrackingEndpoint>(endPoint);
        // An event without a name is dropped and its entry recycled. With five elements, one not
        // an object and one nameless, the warning reports 2 skipped and 3 kept.
        if (entry->eventName.empty()) {
            m_pool.push_back(std::move(entry));
            ++skipped;
            continue;
        }
        m_data.push_back(std::move(entry));
    }
    if (skipped > 0)
        AnalyticsDebug::LogWarning(
            fmt::format("Saved queue: {} unreadable events skipped, {} kept", skipped, m_data.size()));
    return true;
}

void TrackEventCacheDataQueue::Write() const {
    engine::Engine::Get().preferences().SetString(EVENTS_TO_TRACK_KEY, ToJsonText());
}

void TrackEventCacheDataQueue::Save() const {
    Write();
    engine::Engine::Get().preferences().Save();
}

void TrackEventCacheDataQueue::Load() {
    const std::string text = engine::Engine::Get().preferences().GetString(EVENTS_TO_TRACK_KEY);
    // Cleared before the empty check, so a store without a saved queue gives an empty queue rather
    // than leaving the entries already in memory.
    m_data.clear();
    if (text.empty()) return;
    if (!FromJsonText(text)) {
        AnalyticsDebug::LogError("Saved data is corrupted, creating new Queue");
        m_data.clear();
    }
}

}  // namespace Brisk::Analytics
