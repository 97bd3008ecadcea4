#include "modules/analytics/AdjustAdapterEnabled.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/WebRequests.h"
#include "modules/analytics/AnalyticsDebug.h"
#include "modules/analytics/AnalyticsModuleSettings.h"
#include "modules/analytics/AnalyticsModuleTracker.h"
#include "modules/analytics/EProgressionEvent.h"
#include "modules/analytics/InstallParameters.h"
#include "modules/analytics/InstallationId.h"
#include "modules/analytics/JsonValues.h"

namespace Brisk::Analytics {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kInvalidAdId = "00000000-0000-0000-0000-000000000000";
constexpr size_t kMaxAttributionField = 256;
constexpr std::string_view kAllowedPaths[] = {"/event", "/ad_revenue"};

double Now() {
    return engine::Engine::Get().realtimeSinceStartup();
}

std::string TrimmedUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string Environment(const AnalyticsModuleSettings& settings) {
    return settings.adjustEnvironment == AdjustEnvironment::Production ? "production" : "sandbox";
}

// A string field of a service answer, cut to a sane length; anything else is empty.
std::string Field(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return {};
    std::string value = it->get<std::string>();
    if (value.size() > kMaxAttributionField) value.resize(kMaxAttributionField);
    return value;
}

// Seconds from whole milliseconds, truncated, never negative.
int WholeSecondsAsMilliseconds(float seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<int>(std::min(std::trunc(static_cast<double>(seconds)), 86400.0 * 24)) * 1000;
}

}  // namespace

AdjustAdapterEnabled::AdjustAdapterEnabled(const AnalyticsModuleSettings& settings,
                                           AnalyticsModuleTracker& analyticsTracker,
                                           AttributionHandler onAttributionChanged)
    : m_settings(settings),
      m_analyticsTracker(analyticsTracker),
      m_onAttributionChanged(std::move(onAttributionChanged)),
      m_outbox("Adjust", kOutboxKey),
      m_delivery(m_outbox, 1, settings.requestTimeoutSeconds,
                 [this](const AnalyticsDelivery::Batch& batch) { return BuildRequest(batch); }) {
    const std::string text =
        engine::Engine::Get().preferences().GetString(PROGRESSION_EVENTS_TRACKED_KEY, "{}");
    const Json parsed = Json::parse(text, nullptr, false);
    const auto list = parsed.is_object() ? parsed.find("list") : parsed.end();
    if (list != parsed.end() && list->is_array()) {
        for (const Json& name : *list)
            if (name.is_string()) m_progressionEventsTracked.push_back(name.get<std::string>());
    } else if (!parsed.is_object()) {
        AnalyticsDebug::LogWarning(
            "The list of progression events sent does not read; starting an empty one");
    }
}

AdjustAdapterEnabled::~AdjustAdapterEnabled() {
    *m_alive = false;
    if (m_attributionRequest) m_attributionRequest->Abort();
}

void AdjustAdapterEnabled::Initialize(InstallParameters& installParameters) {
    AnalyticsDebug::Log("Initialize Adjust");
    m_outbox.Load();
    WatchTimeout(installParameters);
    AttributionLoop();
    AskForAttribution();
}

engine::Task<void> AdjustAdapterEnabled::WatchTimeout(InstallParameters& installParameters) {
    const std::shared_ptr<bool> alive = m_alive;
    co_await engine::Delay(WholeSecondsAsMilliseconds(m_settings.maxWaitForInstallParameters));
    if (!*alive) co_return;
    if (!m_attributionChangedCompletion.task().isDone()) installParameters.Timeout();
}

engine::Task<void> AdjustAdapterEnabled::AttributionLoop() {
    const std::shared_ptr<bool> alive = m_alive;
    while (true) {
        m_attributionChangedCompletion = engine::TaskCompletionSource<AdjustAttribution>();
        const AdjustAttribution attribution = co_await m_attributionChangedCompletion.task();
        if (!*alive) co_return;
        const double simulated = static_cast<double>(m_settings.simulateDelayForInstallParameters) * 1000.0;
        if (simulated >= 1.0) {
            co_await engine::Delay(static_cast<int>(std::min(simulated, 86400.0 * 1000.0)));
            if (!*alive) co_return;
        }
        if (m_onAttributionChanged) m_onAttributionChanged(attribution);
    }
}

void AdjustAdapterEnabled::OnAttributionCallback(const AdjustAttribution& attribution) {
    m_attributionChangedCompletion.TrySetResult(attribution);
}

void AdjustAdapterEnabled::OnDeferredDeeplinkCallback(const std::string& url) {
    if (OnDeferredDeeplinkReceived) OnDeferredDeeplinkReceived(url);
}

void AdjustAdapterEnabled::AddDeviceFields(void* fieldsPointer) const {
    Json& fields = *static_cast<Json*>(fieldsPointer);
    const std::string& advertisingId = m_analyticsTracker.userData().idfa_gaid;
    if (!advertisingId.empty() && advertisingId != kInvalidAdId)
        fields[engine::Application::Facts().platform == "IPhonePlayer" ? "idfa" : "gps_adid"] = advertisingId;
    else
        fields["web_uuid"] = InstallationId::Get();
    if (!m_adid.empty()) fields["adid"] = m_adid;
}

void AdjustAdapterEnabled::TrackEvent(const std::string& eventName, const AnalyticsData& parameters) {
    const bool progression = ProgressionEventFromName(eventName).has_value();
    if (progression) {
        const bool sent = std::find(m_progressionEventsTracked.begin(), m_progressionEventsTracked.end(),
                                    eventName) != m_progressionEventsTracked.end();
        if (sent || m_analyticsTracker.daysAfterInstall() > kMaxProgressionDay) return;
    } else if (!m_settings.isAdjustEnabled()) {
        return;
    }
    Json callback = Json::object();
    for (const auto& [key, value] : parameters)
        callback[key] = value.isNone() ? std::string("null") : value.ToText();
    Json fields = Json::object();
    fields["event_token"] = eventName;
    fields["s2s"] = "1";
    fields["created_at_unix"] = std::to_string(engine::Time::UtcNowMilliseconds() / 1000);
    fields["environment"] = Environment(m_settings);
    AddDeviceFields(&fields);
    if (!callback.empty()) fields["callback_params"] = JsonValues::Dump(callback);
    if (progression) {
        // Written first, so the commit of the event below takes the list with it.
        m_progressionEventsTracked.push_back(eventName);
        Json list = Json::object();
        list["list"] = m_progressionEventsTracked;
        engine::Engine::Get().preferences().SetString(PROGRESSION_EVENTS_TRACKED_KEY, JsonValues::Dump(list));
    }
    m_outbox.Add(JsonValues::Dump(Json{{"path", "/event"}, {"fields", std::move(fields)}}));
}

void AdjustAdapterEnabled::TrackAdRevenue(std::optional<double> revenue, const std::string& network,
                                          const std::string& unit, const std::string& placement) {
    Json fields = Json::object();
    fields["source"] = "ironsource_sdk";
    fields["revenue"] = AnalyticsValue(revenue.value_or(0.0)).ToText();
    fields["currency"] = "USD";
    fields["ad_revenue_network"] = network;
    fields["ad_revenue_unit"] = unit;
    fields["ad_revenue_placement"] = placement;
    fields["s2s"] = "1";
    fields["created_at_unix"] = std::to_string(engine::Time::UtcNowMilliseconds() / 1000);
    fields["environment"] = Environment(m_settings);
    AddDeviceFields(&fields);
    m_outbox.Add(JsonValues::Dump(Json{{"path", "/ad_revenue"}, {"fields", std::move(fields)}}));
}

std::optional<AnalyticsRequest> AdjustAdapterEnabled::BuildRequest(
    const AnalyticsDelivery::Batch& batch) const {
    if (batch.empty()) return std::nullopt;
    const Json payload = Json::parse(batch.front()->payload, nullptr, false);
    const std::string path = payload.is_object() ? Field(payload, "path") : std::string();
    const auto fields = payload.is_object() ? payload.find("fields") : payload.end();
    if (std::find(std::begin(kAllowedPaths), std::end(kAllowedPaths), path) == std::end(kAllowedPaths) ||
        fields == payload.end() || !fields->is_object())
        return std::nullopt;
    engine::WebHeaders form;
    form.emplace_back("app_token", m_settings.adjustAppToken());
    for (auto it = fields->begin(); it != fields->end(); ++it)
        if (it.value().is_string() && it.key() != "app_token")
            form.emplace_back(it.key(), it.value().get<std::string>());
    AnalyticsRequest request;
    request.url = TrimmedUrl(m_settings.adjustServerUrl) + path;
    request.body = engine::WebRequests::BuildQuery(form);
    request.contentType = "application/x-www-form-urlencoded";
    if (!m_settings.adjustApiToken.empty())
        request.headers.emplace_back("Authorization", "Bearer " + m_settings.adjustApiToken);
    return request;
}

void AdjustAdapterEnabled::AskForAttribution() {
    if (m_attributionRequest || !engine::Engine::Exists()) return;
    if (m_attributionQuestions >= kMaxAttributionQuestions) {
        AnalyticsDebug::LogWarning("Adjust: no attribution after " + std::to_string(m_attributionQuestions) +
                                   " questions; not asking again in this run");
        return;
    }
    ++m_attributionQuestions;
    Json device = Json::object();
    AddDeviceFields(&device);
    engine::WebHeaders query = {
        {"app_token", m_settings.adjustAppToken()}, {"s2s", "1"}, {"environment", Environment(m_settings)}};
    for (auto it = device.begin(); it != device.end(); ++it)
        query.emplace_back(it.key(), it.value().get<std::string>());
    engine::WebRequestOptions options;
    options.timeoutSeconds = m_settings.requestTimeoutSeconds;
    options.maxBodyBytes = AnalyticsDelivery::kMaxAnswerBytes;
    if (!m_settings.adjustApiToken.empty())
        options.headers.emplace_back("Authorization", "Bearer " + m_settings.adjustApiToken);
    m_attributionRequest = engine::Engine::Get().web().Get(
        TrimmedUrl(m_settings.adjustServerUrl) + "/attribution?" + engine::WebRequests::BuildQuery(query),
        std::move(options), [this, alive = m_alive](const engine::WebResult& result) {
            if (*alive) OnAttributionAnswer(result);
        });
}

void AdjustAdapterEnabled::OnAttributionAnswer(const engine::WebResult& result) {
    m_attributionRequest.reset();
    const double retry = AnalyticsDelivery::RetryDelaySeconds(m_attributionQuestions);
    if (!result.succeeded()) {
        if (result.kind == engine::WebErrorKind::Aborted) return;
        m_nextAttributionQuestion = Now() + retry;
        AnalyticsDebug::LogWarning(fmt::format("Adjust: no attribution ({}); asking again in {:.0f} s",
                                               result.kind == engine::WebErrorKind::Http
                                                   ? "HTTP " + std::to_string(result.status)
                                                   : std::string(engine::ToString(result.kind)),
                                               retry));
        return;
    }
    std::optional<int> askIn;
    const std::optional<AdjustAttribution> attribution = ParseAttributionAnswer(result.body, &askIn);
    const Json answer = Json::parse(result.body, nullptr, false);
    if (answer.is_object()) {
        if (const std::string adid = Field(answer, "adid"); !adid.empty()) m_adid = adid;
        if (const auto inner = answer.find("attribution"); inner != answer.end() && inner->is_object())
            if (const std::string deeplink = Field(*inner, "deeplink"); !deeplink.empty())
                OnDeferredDeeplinkCallback(deeplink);
    }
    if (attribution) {
        OnAttributionCallback(*attribution);
        return;
    }
    if (askIn) {
        const double seconds = std::clamp(*askIn / 1000.0, 1.0, 3600.0);
        m_nextAttributionQuestion = Now() + seconds;
        AnalyticsDebug::Log(
            fmt::format("Adjust: attribution not known yet; asking again in {:.0f} s", seconds));
        return;
    }
    m_nextAttributionQuestion = Now() + retry;
    AnalyticsDebug::LogWarning(
        fmt::format("Adjust: the attribution answer did not read; asking again in {:.0f} s", retry));
}

std::optional<AdjustAttribution> AdjustAdapterEnabled::ParseAttributionAnswer(
    std::string_view body, std::optional<int>* askInMilliseconds) {
    const Json answer = Json::parse(body, nullptr, false);
    if (!answer.is_object()) return std::nullopt;
    if (askInMilliseconds) {
        const auto askIn = answer.find("ask_in");
        if (askIn != answer.end() && askIn->is_number_integer() && askIn->get<int64_t>() >= 0)
            *askInMilliseconds =
                static_cast<int>(std::min<int64_t>(askIn->get<int64_t>(), 24LL * 3600 * 1000));
    }
    const auto inner = answer.find("attribution");
    if (inner == answer.end() || !inner->is_object()) return std::nullopt;
    AdjustAttribution a;
    a.adid = Field(answer, "adid");
    a.network = Field(*inner, "network");
    a.adgroup = Field(*inner, "adgroup");
    a.campaign = Field(*inner, "campaign");
    a.creative = Field(*inner, "creative");
    a.clickLabel = Field(*inner, "click_label");
    a.trackerName = Field(*inner, "tracker_name");
    a.trackerToken = Field(*inner, "tracker_token");
    a.costType = Field(*inner, "cost_type");
    a.costCurrency = Field(*inner, "cost_currency");
    if (const auto cost = inner->find("cost_amount"); cost != inner->end()) {
        if (cost->is_number() && std::isfinite(cost->get<double>())) a.costAmount = cost->get<double>();
    }
    return a;
}

void AdjustAdapterEnabled::Update() {
    m_delivery.Update();
    if (m_nextAttributionQuestion >= 0 && Now() >= m_nextAttributionQuestion) {
        m_nextAttributionQuestion = -1;
        AskForAttribution();
    }
}

}  // namespace Brisk::Analytics
