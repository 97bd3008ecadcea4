#pragma once
// The base of every tracker: the only way features emit analytics. A tracker is a settings asset
// listed in "Analytics/Settings"; it raises events and revenue through static hooks that the
// analytics module subscribes to, and contributes user properties and extra event parameters.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Asset.h"
#include "modules/analytics/AnalyticsData.h"
#include "modules/analytics/EProgressionEvent.h"
#include "modules/analytics/ETrackingEndpoint.h"
#include "modules/analytics/SessionInterruptionToken.h"

namespace Brisk::Analytics {

class AUserData;

class AScriptableTracker : public engine::Asset {
public:
    // eventData may be null (no data).
    using EventHook = std::function<void(const std::string& eventName, const AnalyticsData* eventData,
                                         ETrackingEndpoint endPoint)>;
    using RevenueHook = std::function<void(const std::string& itemId, int quantity, float priceInUsd)>;
    using AdRevenueHook = std::function<void(
        std::optional<double> revenue, const std::string& adRevenueNetwork, const std::string& adRevenueUnit,
        const std::string& adRevenuePlacement, ETrackingEndpoint endPoint)>;

    // Subscribed by the module while it lives; empty before.
    static EventHook onEventTracked;
    static RevenueHook onRevenueTracked;
    static AdRevenueHook onAdRevenueTracked;

    // Trackers are single process-wide objects that are read from data like any asset; the module
    // and the consent module drive them through this mutable view of the cached asset.
    static AScriptableTracker* FromSettings(const AScriptableTracker* asset) {
        return const_cast<AScriptableTracker*>(asset);
    }

    SessionInterruptionToken& interruptionToken() { return m_interruptionToken; }
    const SessionInterruptionToken& interruptionToken() const { return m_interruptionToken; }

    // Trackers run in ascending order.
    virtual int executionOrder() const { return 0; }
    virtual AUserData& GetUserData() = 0;
    // Once, after the module is initialised.
    virtual void Initialize() = 0;
    virtual void OnBeforeTrackEvent(const std::string& /*eventName*/) {}
    // May add or replace entries of the event being tracked.
    virtual void PopulateExtraEventData(const std::string& /*eventName*/, AnalyticsData& /*eventData*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The preference key of this tracker's user data.
    virtual std::string_view userDataKey() const = 0;
    // Shown in the error when the module is not there yet.
    virtual std::string_view className() const = 0;
    // The module goes away (the end of the process, or of a test): drop subscriptions and the
    // loaded record, so a later module starts from the store again.
    virtual void Shutdown() {}

    void TrackEvent(const std::string& eventName, const AnalyticsData* eventData, ETrackingEndpoint endPoint);
    void TrackRevenue(const std::string& itemId, int quantity, float priceInUsd);
    void TrackAdRevenue(std::optional<double> revenue, const std::string& adRevenueNetwork,
                        const std::string& adRevenueUnit, const std::string& adRevenuePlacement,
                        ETrackingEndpoint endPoint);
    // The event named after the value, to Adjust.
    void TrackProgressionEvent(EProgressionEvent progressionEvent, const AnalyticsData* callbackParameters);

private:
    void LogNotInitialized() const;

    SessionInterruptionToken m_interruptionToken;
};

}  // namespace Brisk::Analytics
