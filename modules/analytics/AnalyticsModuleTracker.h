#pragma once
// The module's built-in tracker: application sessions and their launch events, the cohort and
// counters of the install, and the play time. It always runs first.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "modules/analytics/AScriptableTrackerT.h"
#include "modules/analytics/AnalyticsModuleTrackerLogic.h"
#include "modules/analytics/AnalyticsUserData.h"

namespace Brisk::Analytics {

class ITimeProvider;

class AnalyticsModuleTracker : public AScriptableTrackerT<AnalyticsUserData> {
public:
    static constexpr const char* kUserDataKey = "AnalyticsModule_User_Data";
    static constexpr const char* LAUNCH_FIRST_TIME = "LAUNCH_FIRST_TIME";
    static constexpr const char* LAUNCH_SESSION_STARTED = "LAUNCH_SESSION_STARTED";
    static constexpr const char* LAUNCH_SESSION_COMPLETED = "LAUNCH_SESSION_COMPLETED";
    static constexpr const char* INSTALL_PARAMETERS_RECEIVED = "INSTALL_PARAMETERS_RECEIVED";

    int executionOrder() const override { return std::numeric_limits<int32_t>::min(); }
    void Initialize() override {}
    std::string_view userDataKey() const override { return kUserDataKey; }
    std::string_view className() const override { return "AnalyticsModuleTracker"; }
    void OnBeforeTrackEvent(const std::string& eventName) override;
    void Shutdown() override;

    bool hasOpenSession() { return userData().hasOpenSession; }
    int daysAfterInstall() { return userData().daysAfterInstall; }
    // The open session's start in Unix milliseconds (Amplitude's session id), or -1.
    int64_t sessionId();

    void SetIDFA_GAID(const std::string& id);
    void StartSession();
    void PauseSession();
    void ResumeSession();
    void OnApplicationQuit();
    void UpdateTimeSpentInGame(float deltaTime);
    void OnInstallParametersReceived();
    void EndSession(const ITimeProvider& timeProvider);
    void EndPreviousSessionIfAppropriate(bool bypassPauseThreshold);

    // The later of the last pause and the last tracked event: when the session really stopped.
    UtcTime lastPauseTime();

private:
    std::unique_ptr<AnalyticsModuleTrackerLogic> m_logic;
};

}  // namespace Brisk::Analytics
