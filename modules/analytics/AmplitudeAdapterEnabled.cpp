#include "modules/analytics/AmplitudeAdapterEnabled.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "modules/analytics/AnalyticsDebug.h"
#include "modules/analytics/AnalyticsModuleSettings.h"
#include "modules/analytics/InstallationId.h"
#include "modules/analytics/JsonValues.h"

namespace Brisk::Analytics {
namespace {

using Json = nlohmann::ordered_json;

std::string TrimmedUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

AmplitudeAdapterEnabled::AmplitudeAdapterEnabled(const AnalyticsModuleSettings& settings,
                                                 std::optional<std::string> customUserId,
                                                 SessionIdSource sessionId)
    : m_settings(settings),
      m_customUserId(std::move(customUserId)),
      m_sessionId(std::move(sessionId)),
      m_outbox("Amplitude", kOutboxKey),
      m_delivery(
          m_outbox, kMaxBatch, settings.requestTimeoutSeconds,
          [this](const AnalyticsDelivery::Batch& batch) { return BuildRequest(batch); },
          [](const engine::WebResult& result, size_t) {
              // The status is the acknowledgement; a body in another form is only worth a line.
              const Json answer = Json::parse(result.body, nullptr, false);
              if (!answer.is_object())
                  AnalyticsDebug::LogWarning("Amplitude: the answer was not JSON; accepted by its status");
          }) {}

void AmplitudeAdapterEnabled::Initialize() {
    AnalyticsDebug::Log("Initialize Amplitude");
    m_outbox.Load();
    if (m_customUserId && !m_customUserId->empty()) m_userId = m_customUserId;
    const AnalyticsModuleSettings& s = m_settings;
    m_trackingOptions = {
        {"disableCity", !s.trackCity},          {"disableIPAddress", !s.trackIPAddress},
        {"disableIDFV", !s.trackIDFV},          {"disableIDFA", !s.trackIDFA},
        {"disableCountry", !s.trackCountry},    {"disableCarrier", !s.trackCarrier},
        {"disableADID", !s.trackAdvertisingId},
    };
    m_deviceId = InstallationId::Get();
    if (s.enableAmplitudeLogs)
        AnalyticsDebug::Log(fmt::format("Amplitude: {} events wait from earlier runs", m_outbox.size()));
}

void AmplitudeAdapterEnabled::AddCommonFields(void* eventPointer) const {
    Json& event = *static_cast<Json*>(eventPointer);
    if (m_userId) event["user_id"] = *m_userId;
    event["device_id"] = m_deviceId;
    event["time"] = engine::Time::UtcNowMilliseconds();
    event["session_id"] = m_sessionId ? m_sessionId() : -1;
    event["app_version"] = engine::Application::version();
    event["platform"] = engine::Application::Facts().platform;
    // Location comes from the address the request arrives from, only when allowed.
    const bool location = !m_trackingOptions.at("disableCity") || !m_trackingOptions.at("disableCountry");
    if (!m_trackingOptions.at("disableIPAddress") && location) event["ip"] = "$remote";
}

void AmplitudeAdapterEnabled::TrackEvent(const std::string& eventName, const AnalyticsData& eventData,
                                         const AnalyticsData& userData) {
    Json event = Json::object();
    event["event_type"] = eventName;
    AddCommonFields(&event);
    event["event_properties"] = JsonValues::Object(eventData);
    event["user_properties"] = JsonValues::Object(userData);
    // The advertising id only when the switches allow it and there is a real one.
    if (const AnalyticsValue* id = userData.Find("idfa_gaid");
        id && id->isText() && !id->text().empty() && id->text() != "00000000-0000-0000-0000-000000000000") {
        const bool ios = engine::Application::Facts().platform == "IPhonePlayer";
        if (ios && !m_trackingOptions.at("disableIDFA")) event["idfa"] = id->text();
        if (!ios && !m_trackingOptions.at("disableADID")) event["adid"] = id->text();
    }
    m_outbox.Add(JsonValues::Dump(event));
}

void AmplitudeAdapterEnabled::TrackRevenue(const std::string& itemId, int quantity, float priceInUSD) {
    Json event = Json::object();
    event["event_type"] = "revenue_amount";
    AddCommonFields(&event);
    const double price = static_cast<double>(priceInUSD);
    event["productId"] = itemId;
    event["quantity"] = quantity;
    event["price"] = price;
    event["revenue"] = price * quantity;
    event["revenueType"] = "purchase";
    m_outbox.Add(JsonValues::Dump(event));
    AnalyticsDebug::Log(
        fmt::format("TrackRevenue [{}]:\nQuantity: {}\nPrice in USD: {}", itemId, quantity, price));
}

void AmplitudeAdapterEnabled::UploadEvents() {
    m_delivery.SendNow();
}

void AmplitudeAdapterEnabled::Update() {
    m_delivery.Update();
}

std::optional<AnalyticsRequest> AmplitudeAdapterEnabled::BuildRequest(
    const AnalyticsDelivery::Batch& batch) const {
    // The key travels in the body only; the outbox never holds it.
    std::string body = "{\"api_key\":" + JsonValues::Dump(Json(m_settings.amplitudeApiKey)) + ",\"events\":[";
    for (size_t i = 0; i < batch.size(); ++i) {
        Json event = Json::parse(batch[i]->payload, nullptr, false);
        if (!event.is_object()) event = Json::object();
        event["insert_id"] = batch[i]->id;
        if (i > 0) body += ',';
        body += JsonValues::Dump(event);
    }
    body += "]}";
    AnalyticsRequest request;
    request.url = TrimmedUrl(m_settings.amplitudeServerUrl) + kPath;
    request.body = std::move(body);
    request.contentType = "application/json";
    request.headers = {{"Accept", "*/*"}};
    return request;
}

}  // namespace Brisk::Analytics
