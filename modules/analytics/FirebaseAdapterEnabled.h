#pragma once
// Firebase events through the Measurement Protocol for app streams (POST <server>/mp/collect with
// the app id and API secret in the query), up to 25 events a request. Until the client is ready
// (an app id and a secret), events are only held by name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/analytics/AnalyticsDelivery.h"
#include "modules/analytics/AnalyticsOutbox.h"
#include "modules/analytics/IFirebaseAdapter.h"

namespace Brisk::Analytics {

class AnalyticsModuleSettings;

class FirebaseAdapterEnabled final : public IFirebaseAdapter {
public:
    static constexpr const char* kOutboxKey = "Analytics_Outbox_Firebase";
    static constexpr const char* kPath = "/mp/collect";
    static constexpr size_t kMaxBatch = 25;
    static constexpr size_t kMaxParameters = 24;  // 25 a request event, one kept for our event id
    static constexpr size_t kMaxValueLength = 100;

    struct FirebaseEventCache {
        std::string eventName;
    };

    explicit FirebaseAdapterEnabled(const AnalyticsModuleSettings& settings);

    void Initialize() override;
    bool isEnabled() const override { return true; }
    void TrackEvent(const std::string& eventName, const AnalyticsData& eventData) override;
    void Update() override;
    void UploadEvents() override { m_delivery.SendNow(); }
    const AnalyticsOutbox* outbox() const override { return &m_outbox; }

    // 1 to 40 characters, starting with a letter; logs the reason otherwise.
    static bool ValidateFirebaseParamName(std::string_view name);

    static std::optional<bool> hasDependenciesOk() { return m_hasDependenciesOk; }
    const std::vector<FirebaseEventCache>& heldEvents() const { return m_eventsToTrack; }
    AnalyticsDelivery& delivery() { return m_delivery; }

    // Forgets the process-wide readiness (the module going away).
    static void ResetDependencies() { m_hasDependenciesOk.reset(); }

private:
    std::optional<AnalyticsRequest> BuildRequest(const AnalyticsDelivery::Batch& batch) const;

    const AnalyticsModuleSettings& m_settings;
    std::vector<FirebaseEventCache> m_eventsToTrack;
    static std::optional<bool> m_hasDependenciesOk;
    std::string m_appInstanceId;
    AnalyticsOutbox m_outbox;
    AnalyticsDelivery m_delivery;
};

}  // namespace Brisk::Analytics
