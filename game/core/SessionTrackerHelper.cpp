/*
 * Posts session and pause events on the bus, judging by the length of a pause whether resuming
 * starts a new session.
 */
#include "game/core/SessionTrackerHelper.h"

#include "engine/core/Engine.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/Services.h"

namespace Game {

void SessionTrackerHelper::Awake() {
    StartSession();
}

void SessionTrackerHelper::StartSession() {
    m_lastAppPauseTime = engine::Time::realtimeSinceStartup();
    if (IEventBus* bus = Services::Get<IEventBus>()) bus->Post(OnNewSessionStarted{});
}

void SessionTrackerHelper::HandlePause(bool paused) {
    // A repeated pause notification must not move the pause time forward.
    if (paused == m_isApplicationPaused) return;
    const float now = engine::Time::realtimeSinceStartup();
    if (paused) {
        if (IEventBus* bus = Services::Get<IEventBus>()) bus->Post(OnApplicationPaused{});
        m_lastAppPauseTime = now;
    } else if (now - m_lastAppPauseTime > kNewSessionPauseSeconds) {
        // Paused at 100 s, a resume at 400 s keeps the session; one at 401 s starts another.
        StartSession();
    }
    m_isApplicationPaused = paused;
}

}  // namespace Game
