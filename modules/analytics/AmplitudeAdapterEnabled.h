#pragma once
// Amplitude through its HTTP V2 API (POST <server>/2/httpapi): each event carries the user
// properties of its moment and an insert_id, so a batch sent again after a lost answer or a
// restart is counted once.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "modules/analytics/AnalyticsDelivery.h"
#include "modules/analytics/AnalyticsOutbox.h"
#include "modules/analytics/IAmplitudeAdapter.h"

namespace Brisk::Analytics {

class AnalyticsModuleSettings;

class AmplitudeAdapterEnabled final : public IAmplitudeAdapter {
public:
    static constexpr const char* kOutboxKey = "Analytics_Outbox_Amplitude";
    static constexpr const char* kPath = "/2/httpapi";
    static constexpr size_t kMaxBatch = 100;

    using SessionIdSource = std::function<int64_t()>;

    AmplitudeAdapterEnabled(const AnalyticsModuleSettings& settings, std::optional<std::string> customUserId,
                            SessionIdSource sessionId = {});

    void Initialize() override;
    bool isEnabled() const override { return true; }
    void TrackEvent(const std::string& eventName, const AnalyticsData& eventData,
                    const AnalyticsData& userData) override;
    void UploadEvents() override;
    void TrackRevenue(const std::string& itemId, int quantity, float priceInUSD) override;
    void Update() override;
    const AnalyticsOutbox* outbox() const override { return &m_outbox; }

    // "disableCity" ... "disableADID", as the settings' tracking switches ask.
    const std::map<std::string, bool>& trackingOptions() const { return m_trackingOptions; }
    // The user id set at initialisation (a non-empty custom one), if any.
    const std::optional<std::string>& userId() const { return m_userId; }
    AnalyticsDelivery& delivery() { return m_delivery; }

private:
    std::optional<AnalyticsRequest> BuildRequest(const AnalyticsDelivery::Batch& batch) const;
    // The fields every event carries: who, when, which session, which device.
    void AddCommonFields(void* event) const;

    const AnalyticsModuleSettings& m_settings;
    std::optional<std::string> m_customUserId;
    std::optional<std::string> m_userId;
    SessionIdSource m_sessionId;
    std::map<std::string, bool> m_trackingOptions;
    std::string m_deviceId;
    AnalyticsOutbox m_outbox;
    AnalyticsDelivery m_delivery;
};

}  // namespace Brisk::Analytics
