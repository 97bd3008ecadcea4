#pragma once
// The one entry point of analytics: it loads its settings, creates the service adapters, collects
// the trackers that enrich every event, and holds events behind two gates:
//   - the session gate: events while no session is open wait in memory and go out, after the next
//     event, once one is;
//   - the install-parameters gate: until Adjust's attribution arrived (or its time-out passed)
//     every event waits in a persistent queue, drained one event per frame once the gate opens.
// It lives on the persistent object "__AnalyticsModule__" and drives the sessions on pause,
// resume and quit. Everything here runs on the main thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "modules/analytics/AnalyticsData.h"
#include "modules/analytics/ETrackingEndpoint.h"
#include "modules/analytics/EventCache.h"
#include "modules/analytics/TrackEventCacheDataQueue.h"

namespace Brisk::Analytics {

class AScriptableTracker;
class AnalyticsModuleSettings;
class AnalyticsModuleTracker;
class IAdjustAdapter;
class IAmplitudeAdapter;
class IFirebaseAdapter;
class InstallParameters;
struct AdjustAttribution;

class AnalyticsModule final : public engine::Component {
public:
    static constexpr const char* kHostName = "__AnalyticsModule__";
    static constexpr const char* STRING_NULL_VALUE = "__ANALYTICS_MODULE_NULL_VALUE";
    // 1 when the player turned analytics off on this device: every adapter stays disabled.
    static constexpr const char* kTurnedOffKey = "ANALYTICS_TURNED_OFF_BY_PLAYER";

    using DeeplinkCallback = std::function<void(const std::string& url)>;
    using AdvertisingIdSource = std::function<engine::Task<std::string>()>;

    // Completes once initialisation has finished and the install-parameters gate is open; never
    // fails (failures are logged). A non-empty customUserId becomes Amplitude's user id.
    static engine::Task<void> Initialize(std::optional<std::string> customUserId = std::nullopt);
    // True once the adapters are initialised and the first session is open.
    static bool isInitialized();
    // The loaded settings (with the local overrides); null before initialisation.
    static const AnalyticsModuleSettings* settings();
    // Raised when Adjust reports a deferred deep link.
    static DeeplinkCallback& DeferredDeeplinkReceived();
    // Every tracker's user properties, then the install parameters (empty, with an error line,
    // before initialisation).
    static const AnalyticsData& GetAllUserData();
    // One value of that view; none (and a log line) for an unknown key.
    static AnalyticsValue GetUserData(const std::string& key);
    static AnalyticsModule* instance();
    // Whether the service of this endpoint is in use (its enabled adapter was made).
    static bool IsEnabled(ETrackingEndpoint endPoint);

    // Wiring, set before Initialize: where the advertising identifier comes from (the consent
    // module), and the local settings text with keys and addresses (a file the front-end read).
    static void SetAdvertisingIdSource(AdvertisingIdSource source);
    static void SetSettingsOverrides(std::string jsonText, std::string sourceName);
    // The player's switch, kept in the preference store (and flushed).
    static void SetTurnedOffByPlayer(bool off);
    static bool turnedOffByPlayer();
    // Ends the module for this process (or test): the host, the adapters, the hooks, the statics.
    static void Shutdown();

    // What waits, per stage, for inspection (the state dump, tests).
    size_t heldBeforeSessionCount(ETrackingEndpoint endPoint) const;
    size_t queuedCount(ETrackingEndpoint endPoint) const;
    // Handed to the adapter and not yet acknowledged by its service.
    size_t outboxCount(ETrackingEndpoint endPoint) const;
    bool sessionGateOpen() const;
    bool installGateOpen() const;
    const TrackEventCacheDataQueue& eventsToTrack() const { return m_eventsToTrack; }
    AnalyticsModuleTracker* analyticsTracker() const { return m_analyticsTracker; }
    InstallParameters* installParameters() const { return m_installParameters.get(); }
    IAmplitudeAdapter* amplitude() const { return m_amplitude.get(); }
    IFirebaseAdapter* firebase() const { return m_firebase.get(); }
    IAdjustAdapter* adjust() const { return m_adjust.get(); }
    const std::vector<AScriptableTracker*>& trackers() const { return m_trackers; }

    ~AnalyticsModule() override;

protected:
    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static engine::Task<void> InitializeInner(std::optional<std::string> customUserId);
    engine::Task<void> InitializeInstance(std::optional<std::string> customUserId);
    void CollectTrackers();
    void CreateAdapters(const std::optional<std::string>& customUserId);

    void OnEvenTracked(const std::string& eventName, const AnalyticsData* eventData,
                       ETrackingEndpoint endPoint);
    void TrackEvent(const std::string& eventName, const AnalyticsData* eventData, ETrackingEndpoint endPoint);
    void InternalTrackEvent(const std::string& eventName, AnalyticsData& userData,
                            const AnalyticsData& eventData, ETrackingEndpoint endPoint);
    void TrackRevenue(const std::string& itemId, int quantity, float priceInUsd);
    void OnAdRevenueTracked(std::optional<double> revenue, const std::string& network,
                            const std::string& unit, const std::string& placement,
                            ETrackingEndpoint endPoint);
    void OnAdjustAttributionChanged(const AdjustAttribution& attribution);
    void OnAdjustDeferredDeeplinkReceived(const std::string& url);
    void TrackPendingEvent();
    void UploadEverywhere();

    std::vector<EventCache> m_eventsBeforeSession;
    TrackEventCacheDataQueue m_eventsToTrack;
    AnalyticsData m_eventDataDict;
    AnalyticsData m_userDataDict;
    std::unique_ptr<IAmplitudeAdapter> m_amplitude;
    std::unique_ptr<IFirebaseAdapter> m_firebase;
    std::unique_ptr<IAdjustAdapter> m_adjust;
    std::unique_ptr<InstallParameters> m_installParameters;
    AnalyticsModuleTracker* m_analyticsTracker = nullptr;
    std::vector<AScriptableTracker*> m_trackers;
    bool m_isApplicationPaused = false;
    int m_trackingDepth = 0;  // an event tracked from inside tracking gets its own dictionaries
};

}  // namespace Brisk::Analytics
