/*
 * Holds a bounded queue of events in memory and mirrors it to the preference store. Load fills the
 * queue from the saved JSON, Add and Remove change it, and both write the whole list back through
 * Commit. Load replaces whatever is in memory without saving it, so it belongs before the first
 * Add.
 */
#include "modules/analytics/AnalyticsOutbox.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Preferences.h"
#include "modules/analytics/AnalyticsDebug.h"
#include "modules/analytics/InstallationId.h"
#include "modules/analytics/JsonValues.h"

namespace Brisk::Analytics {
namespace {
using Json = nlohmann::ordered_json;
}

// A capacity of 0 is raised to 1, so Add always has room for the entry it is given.
AnalyticsOutbox::AnalyticsOutbox(std::string serviceName, std::string preferenceKey, size_t capacity)
    : m_serviceName(std::move(serviceName)),
      m_preferenceKey(std::move(preferenceKey)),
      m_capacity(std::max<size_t>(1, capacity)) {}

void AnalyticsOutbox::Load() {
    m_entries.clear();
    engine::Preferences& preferences = engine::Engine::Get().preferences();
    const std::string text = preferences.GetString(m_preferenceKey);
    if (text.empty()) return;
    // With exceptions off, broken text gives a discarded value that is not an object, so it takes
    // the same branch as JSON of the wrong shape.
    const Json parsed = Json::parse(text, nullptr, false);
    const auto list = parsed.is_object() ? parsed.find("entries") : parsed.end();
    if (!parsed.is_object() || list == parsed.end() || !list->is_array()) {
        // Kept for whoever looks into it; never sent, never overwritten by the next unreadable text.
        AnalyticsDebug::LogError(
            fmt::format("{}: the saved outbox does not read; set aside under '{}_unreadable'", m_serviceName,
                        m_preferenceKey));
        preferences.SetString(m_preferenceKey + "_unreadable", text);
        preferences.DeleteKey(m_preferenceKey);
        preferences.Save();
        return;
    }
    int skipped = 0;
    for (const Json& element : *list) {
        const auto id = element.is_object() ? element.find("id") : element.end();
        const auto payload = element.is_object() ? element.find("payload") : element.end();
        // One bad element costs only itself. The payload is a string that must itself hold valid
        // JSON, because senders parse it again when they build a request.
        if (!element.is_object() || id == element.end() || payload == element.end() || !id->is_string() ||
            !payload->is_string() || id->get_ref<const std::string&>().empty() ||
            !Json::accept(payload->get_ref<const std::string&>())) {
            ++skipped;
            continue;
        }
        m_entries.push_back({id->get<std::string>(), payload->get<std::string>()});
    }
    if (skipped > 0)
        AnalyticsDebug::LogWarning(
            fmt::format("{}: {} unreadable entries of the saved outbox skipped, {} kept", m_serviceName,
                        skipped, m_entries.size()));
}

const AnalyticsOutbox::Entry& AnalyticsOutbox::Add(std::string payload) {
    if (m_entries.size() >= m_capacity) {
        AnalyticsDebug::LogWarning(fmt::format("{}: {} events wait already; the oldest is dropped",
                                               m_serviceName, m_entries.size()));
        // Dropping before appending keeps a full list at its capacity: with room for 3, a fourth
        // Add removes the first entry.
        m_entries.pop_front();
    }
    m_entries.push_back({InstallationId::NewUuid(), std::move(payload)});
    Commit();
    // A deque keeps references valid when it grows at the end, so this one outlasts later Adds
    // until its entry is dropped. A Remove or Load may invalidate it.
    return m_entries.back();
}

void AnalyticsOutbox::Remove(const std::vector<std::string>& ids) {
    if (ids.empty()) return;
    const size_t before = m_entries.size();
    // Ids that are no longer in the list, such as those of entries dropped meanwhile, simply match
    // nothing.
    std::erase_if(m_entries, [&](const Entry& entry) {
        return std::find(ids.begin(), ids.end(), entry.id) != ids.end();
    });
    // The store is rewritten only if something was really taken out.
    if (m_entries.size() != before) Commit();
}

// Payloads go in as strings, not as nested objects, which is the form Load checks for.
std::string AnalyticsOutbox::ToJsonText() const {
    Json entries = Json::array();
    for (const Entry& entry : m_entries)
        entries.push_back(Json{{"id", entry.id}, {"payload", entry.payload}});
    Json root = Json::object();
    root["entries"] = std::move(entries);
    return JsonValues::Dump(root);
}

// An empty list is saved by deleting the key, not by writing an empty array.
void AnalyticsOutbox::Commit() const {
    engine::Preferences& preferences = engine::Engine::Get().preferences();
    if (m_entries.empty())
        preferences.DeleteKey(m_preferenceKey);
    else
        preferences.SetString(m_preferenceKey, ToJsonText());
    preferences.Save();
}

}  // namespace Brisk::Analytics
