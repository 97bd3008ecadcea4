/*
 * Keeps the session state in the persisted user data and reports session starts and ends as
 * events. Tracking an event refreshes lastSeen and pausing stores a pause time; a later start or
 * resume uses the two to date the end of a session that was never closed. StartSession always
 * closes such a leftover first, while ResumeSession does so only after a long enough pause.
 */
#include "modules/analytics/AnalyticsModuleTracker.h"

#include <fmt/format.h>

#include <chrono>

#include "engine/platform/Application.h"
#include "modules/analytics/AnalyticsDebug.h"
#include "modules/analytics/AnalyticsModule.h"
#include "modules/analytics/AnalyticsModuleSettings.h"
#include "modules/analytics/ITimeProvider.h"

namespace Brisk::Analytics {
namespace {

UtcTime Now() {
    return UtcNowProvider::instance().time();
}

float MaxSessionPauseSeconds() {
    const AnalyticsModuleSettings* settings = AnalyticsModule::settings();
    return settings ? settings->maxSessionPauseTime : 300.0f;
}

}  // namespace

void AnalyticsModuleTracker::Shutdown() {
    // The logic object was built on the user data, so it is dropped before the base class shuts
    // down.
    m_logic.reset();
    AScriptableTrackerT<AnalyticsUserData>::Shutdown();
}

int64_t AnalyticsModuleTracker::sessionId() {
    AnalyticsUserData& d = userData();
    // The id is the session's start time in milliseconds, so it stays the same until another
    // session starts; -1 means no session is open.
    return d.hasOpenSession ? UtcTicks::ToMilliseconds(UtcTicks::FromBinary(d.lastSessionDateTime)) : -1;
}

void AnalyticsModuleTracker::OnBeforeTrackEvent(const std::string& eventName) {
    AnalyticsUserData& d = userData();
    if (!d.hasOpenSession)
        AnalyticsDebug::LogError(
            "The event '" + eventName +
            "' happened BEFORE Session Start! Please report this to the Core Team and try "
            "to find reproduction steps.");
    // Saved with every event, so that after a kill the next launch still knows roughly when play
    // stopped.
    d.lastSeen = UtcTicks::ToBinary(Now());
    d.Save();
}

void AnalyticsModuleTracker::SetIDFA_GAID(const std::string& id) {
    userData().idfa_gaid = id;
}

void AnalyticsModuleTracker::StartSession() {
    AnalyticsUserData& d = userData();
    m_logic = std::make_unique<AnalyticsModuleTrackerLogic>(d);
    // Must run before Start, while lastSessionDateTime still belongs to the old session whose
    // length is being measured.
    EndPreviousSessionIfAppropriate(true);
    m_logic->Start(Now());
    d.appVersion = engine::Application::version();
    if (d.isNewUser) {
        TrackEvent(LAUNCH_FIRST_TIME, nullptr, ETrackingEndpoint::AMPLITUDE);
        d.isNewUser = false;
    }
    eventData.Clear();
    eventData.Set("session_during_day", d.sessionDuringDayCount);
    TrackEvent(LAUNCH_SESSION_STARTED, &eventData, ETrackingEndpoint::AMPLITUDE);
    d.Save();
}

UtcTime AnalyticsModuleTracker::lastPauseTime() {
    AnalyticsUserData& d = userData();
    const UtcTime seen = UtcTicks::FromBinary(d.lastSeen);
    if (!d.hasPausedTime) return seen;
    // A resumed session killed later was still playing after its last pause.
    return std::max(UtcTicks::FromBinary(d.pauseSessionDateTime), seen);
}

void AnalyticsModuleTracker::EndPreviousSessionIfAppropriate(bool bypassPauseThreshold) {
    if (!userData().hasOpenSession) return;
    const UtcTime pausedAt = lastPauseTime();
    const double pauseSeconds = std::chrono::duration<double>(Now() - pausedAt).count();
    // With the limit at 300, a 360-second pause ends the session, dated at the pause and not at
    // the resume; after 240 seconds it simply goes on.
    if (bypassPauseThreshold || pauseSeconds > MaxSessionPauseSeconds())
        EndSession(CustomTimeProvider(pausedAt));
}

void AnalyticsModuleTracker::EndSession(const ITimeProvider& timeProvider) {
    AnalyticsUserData& d = userData();
    const double sessionSeconds =
        std::chrono::duration<double>(timeProvider.time() - UtcTicks::FromBinary(d.lastSessionDateTime))
            .count();
    eventData.Clear();
    eventData.Set("session_time", sessionSeconds);
    eventData.Set("session_during_day", d.sessionDuringDayCount);
    TrackEvent(LAUNCH_SESSION_COMPLETED, &eventData, ETrackingEndpoint::AMPLITUDE);
    // Cleared only after the event is tracked, since OnBeforeTrackEvent logs an error when no
    // session is open and sessionId would give -1.
    d.hasOpenSession = false;
    d.Save();
}

void AnalyticsModuleTracker::PauseSession() {
    AnalyticsUserData& d = userData();
    d.pauseSessionDateTime = UtcTicks::ToBinary(Now());
    d.hasPausedTime = true;
    // Written at once, because a paused app may be killed without further notice.
    d.Save();
}

void AnalyticsModuleTracker::ResumeSession() {
    EndPreviousSessionIfAppropriate(false);
    // Opens a session if the pause was too long or none was open; otherwise the current one
    // continues without a new start event.
    if (!userData().hasOpenSession) StartSession();
}

void AnalyticsModuleTracker::OnApplicationQuit() {
    const bool open = userData().hasOpenSession;
    AnalyticsDebug::Log(
        fmt::format("{} :: {} = {}", "OnApplicationQuit", "hasOpenSession", open ? "True" : "False"));
    // Ending a session that is already closed would report it twice.
    if (open) EndSession(UtcNowProvider::instance());
}

void AnalyticsModuleTracker::UpdateTimeSpentInGame(float deltaTime) {
    // No logic object exists before the first StartSession or after Shutdown, so that time is not
    // counted.
    if (m_logic) m_logic->UpdateTimeSpentInGame(deltaTime);
}

void AnalyticsModuleTracker::OnInstallParametersReceived() {
    AnalyticsUserData& d = userData();
    d.installParamChanged = UtcTicks::FormatDate(Now());
    d.Save();
    TrackEvent(INSTALL_PARAMETERS_RECEIVED, nullptr, ETrackingEndpoint::AMPLITUDE);
    TrackEvent(INSTALL_PARAMETERS_RECEIVED, nullptr, ETrackingEndpoint::ADJUST);
}

}  // namespace Brisk::Analytics
