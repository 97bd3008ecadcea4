/*
 * Turns tracked events into Firebase JSON, queues them in a saved outbox and builds the web
 * requests that carry them. Initialize loads the outbox and marks the client ready once the app id
 * and secret are both set. From then on TrackEvent filters the parameters and stores the event,
 * and Update drives the delivery, which calls back into BuildRequest for a batch. Storing and
 * sending are separate steps, so TrackEvent itself sends nothing.
 */
#include "modules/analytics/FirebaseAdapterEnabled.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/WebRequests.h"
#include "modules/analytics/AnalyticsDebug.h"
#include "modules/analytics/AnalyticsModuleSettings.h"
#include "modules/analytics/InstallationId.h"
#include "modules/analytics/JsonValues.h"

namespace Brisk::Analytics {
namespace {

using Json = nlohmann::ordered_json;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Cut at a character boundary of UTF-8 text.
std::string Truncated(std::string text, size_t length) {
    if (text.size() <= length) return text;
    // The length counts bytes. If the first byte cut off is a UTF-8 continuation byte, the cut
    // moves back to the start of that character: "abcé" has 5 bytes, and a limit of 4 gives "abc",
    // not half an é.
    size_t cut = length;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

// Lets the configured server address end in any number of slashes without changing the final URL.
std::string TrimmedUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

// Static, so readiness is shared by all adapters of this class; without a value it counts as not
// ready.
std::optional<bool> FirebaseAdapterEnabled::m_hasDependenciesOk;

// The callback captures this, so the adapter must stay at the same address for as long as
// m_delivery may call it.
FirebaseAdapterEnabled::FirebaseAdapterEnabled(const AnalyticsModuleSettings& settings)
    : m_settings(settings),
      m_outbox("Firebase", kOutboxKey),
      m_delivery(m_outbox, kMaxBatch, settings.requestTimeoutSeconds,
                 [this](const AnalyticsDelivery::Batch& batch) { return BuildRequest(batch); }) {}

// Checks just the first character and the length in bytes. An empty name skips the first test,
// because front() needs a character, and fails the second.
bool FirebaseAdapterEnabled::ValidateFirebaseParamName(std::string_view name) {
    std::string reason;
    if (!name.empty() && !IsLetter(name.front()))
        reason = "First character (" + std::string(1, name.front()) + ") must match [a-zA-Z] rule";
    else if (name.empty() || name.size() > 40)
        reason = "Length has to be between 1 and 40";
    if (reason.empty()) return true;
    engine::Log::Error(
        AnalyticsDebug::Masked(std::string(name) + " doesn't match Firebase Parameters rule!\n - " + reason));
    return false;
}

void FirebaseAdapterEnabled::Initialize() {
    AnalyticsDebug::Log("Initialize Firebase");
    m_outbox.Load();
    m_appInstanceId = InstallationId::Hex();
    // Our client is ready as soon as it knows where to send; events held before go out now.
    if (!m_settings.firebaseAppId.empty() && !m_settings.firebaseApiSecret.empty())
        m_hasDependenciesOk = true;
    if (m_hasDependenciesOk.value_or(false) && !m_eventsToTrack.empty()) {
        AnalyticsDebug::LogWarning(
            fmt::format("Firebase: {} events held before the client was ready are dropped "
                        "(only their names were kept)",
                        m_eventsToTrack.size()));
        m_eventsToTrack.clear();
    }
}

void FirebaseAdapterEnabled::TrackEvent(const std::string& eventName, const AnalyticsData& eventData) {
    // Until the client is ready only the name is kept and the parameters are lost. An Initialize
    // that finds the client ready clears this list.
    if (!m_hasDependenciesOk.value_or(false)) {
        m_eventsToTrack.push_back({eventName});
        return;
    }
    Json params = Json::object();
    for (const auto& [key, value] : eventData) {
        // Skipped values do not use up the limit, since the check below counts the parameters
        // already accepted.
        if (value.isNone() || !ValidateFirebaseParamName(key)) continue;
        if (params.size() >= kMaxParameters) {
            AnalyticsDebug::LogWarning(
                fmt::format("Firebase: '{}' has more than {} parameters; the rest are left out", eventName,
                            kMaxParameters));
            break;
        }
        // The protocol takes texts and numbers only.
        if (value.isText())
            params[key] = Truncated(value.text(), kMaxValueLength);
        else if (value.isBool())
            params[key] = value.boolValue() ? "true" : "false";
        else
            params[key] = JsonValues::Value(value);
    }
    Json event = Json::object();
    event["name"] = eventName;
    event["params"] = std::move(params);
    // Milliseconds to microseconds. The time is taken when the event is tracked, so one delivered
    // after a restart still carries its own moment.
    event["timestamp_micros"] = engine::Time::UtcNowMilliseconds() * 1000;
    m_outbox.Add(JsonValues::Dump(event));
}

void FirebaseAdapterEnabled::Update() {
    m_delivery.Update();
}

std::optional<AnalyticsRequest> FirebaseAdapterEnabled::BuildRequest(
    const AnalyticsDelivery::Batch& batch) const {
    Json events = Json::array();
    for (const AnalyticsOutbox::Entry* entry : batch) {
        // Parsing without exceptions gives a non-object for bad text, which is then left out of
        // the request.
        Json event = Json::parse(entry->payload, nullptr, false);
        if (!event.is_object()) continue;
        // Added here because the outbox assigns the id only after the payload has been built. The
        // id is stored with the entry, so each attempt sends the same one.
        event["params"]["event_id"] = entry->id;  // our own id, so a repeat can be recognised
        events.push_back(std::move(event));
    }
    Json body = Json::object();
    body["app_instance_id"] = m_appInstanceId;
    body["events"] = std::move(events);
    AnalyticsRequest request;
    // The app id and secret join only at this point, which keeps them out of the saved payloads.
    request.url = TrimmedUrl(m_settings.firebaseServerUrl) + kPath + "?" +
                  engine::WebRequests::BuildQuery({{"firebase_app_id", m_settings.firebaseAppId},
                                                   {"api_secret", m_settings.firebaseApiSecret}});
    request.body = JsonValues::Dump(body);
    request.contentType = "application/json";
    return request;
}

}  // namespace Brisk::Analytics
