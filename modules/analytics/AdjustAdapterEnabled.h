#pragma once
// Adjust through its server-to-server API: events (POST <server>/event) and ad revenue
// (POST <server>/ad_revenue) as form fields with the app token, the S2S token as a Bearer token
// when set; and the install attribution (GET <server>/attribution), which feeds the install
// parameters. Progression events reach Adjust at most once per install, in its first days.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "modules/analytics/AdjustAttribution.h"
#include "modules/analytics/AnalyticsDelivery.h"
#include "modules/analytics/AnalyticsOutbox.h"
#include "modules/analytics/IAdjustAdapter.h"

namespace engine {
class WebRequest;
struct WebResult;
}  // namespace engine

namespace Brisk::Analytics {

class AnalyticsModuleSettings;
class AnalyticsModuleTracker;
class InstallParameters;

class AdjustAdapterEnabled final : public IAdjustAdapter {
public:
    static constexpr const char* PROGRESSION_EVENTS_TRACKED_KEY = "PROGRESSION_EVENTS_TRACKED_KEY";
    static constexpr const char* kOutboxKey = "Analytics_Outbox_Adjust";
    static constexpr int kMaxProgressionDay = 3;
    static constexpr int kMaxAttributionQuestions = 8;

    using AttributionHandler = std::function<void(const AdjustAttribution&)>;

    AdjustAdapterEnabled(const AnalyticsModuleSettings& settings, AnalyticsModuleTracker& analyticsTracker,
                         AttributionHandler onAttributionChanged);
    ~AdjustAdapterEnabled() override;

    void Initialize(InstallParameters& installParameters) override;
    bool isEnabled() const override { return true; }
    void TrackEvent(const std::string& eventName, const AnalyticsData& parameters) override;
    DeeplinkHandler& DeferredDeeplinkReceived() override { return OnDeferredDeeplinkReceived; }
    void TrackAdRevenue(std::optional<double> revenue, const std::string& network, const std::string& unit,
                        const std::string& placement) override;
    void Update() override;
    void UploadEvents() override { m_delivery.SendNow(); }
    const AnalyticsOutbox* outbox() const override { return &m_outbox; }

    // The client's callbacks (any thread for the attribution: it only completes a completion).
    void OnAttributionCallback(const AdjustAttribution& attribution);
    void OnDeferredDeeplinkCallback(const std::string& url);

    // Reads an attribution answer: {"adid", "attribution": {"tracker_token", ...}, "ask_in"}.
    // Nothing when the text is not such an answer; askInMilliseconds gets a "come back later".
    static std::optional<AdjustAttribution> ParseAttributionAnswer(std::string_view body,
                                                                   std::optional<int>* askInMilliseconds);

    const std::vector<std::string>& progressionEventsTracked() const { return m_progressionEventsTracked; }
    AnalyticsDelivery& delivery() { return m_delivery; }

    DeeplinkHandler OnDeferredDeeplinkReceived;

private:
    std::optional<AnalyticsRequest> BuildRequest(const AnalyticsDelivery::Batch& batch) const;
    void AskForAttribution();
    void OnAttributionAnswer(const engine::WebResult& result);
    engine::Task<void> WatchTimeout(InstallParameters& installParameters);
    engine::Task<void> AttributionLoop();
    // The device keys Adjust needs: the advertising id when there is one, else this install's id.
    void AddDeviceFields(void* fields) const;

    const AnalyticsModuleSettings& m_settings;
    AnalyticsModuleTracker& m_analyticsTracker;
    AttributionHandler m_onAttributionChanged;
    std::vector<std::string> m_progressionEventsTracked;
    engine::TaskCompletionSource<AdjustAttribution> m_attributionChangedCompletion;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<engine::WebRequest> m_attributionRequest;
    double m_nextAttributionQuestion = -1;  // real time; -1: none planned
    int m_attributionQuestions = 0;
    std::string m_adid;  // Adjust's id of this device, once an answer named it
    AnalyticsOutbox m_outbox;
    AnalyticsDelivery m_delivery;
};

}  // namespace Brisk::Analytics
