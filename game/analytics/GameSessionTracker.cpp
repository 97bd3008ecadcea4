/*
 * Reports a session start from Initialize and again for each OnNewSessionStarted on the bus,
 * through the same method and without event data. Shutdown drops the subscription, whose handler
 * captures this.
 */
#include "game/analytics/GameSessionTracker.h"

#include "game/analytics/ServicesInUse.h"
#include "game/core/Events.h"

namespace Game {

using Brisk::Analytics::ETrackingEndpoint;

void GameSessionTracker::Initialize() {
    // Called by hand because the subscription below only hears sessions announced after it.
    OnSessionStarted();
    m_subscriptions.Add<OnNewSessionStarted>([this](const OnNewSessionStarted&) { OnSessionStarted(); });
}

void GameSessionTracker::Shutdown() {
    m_subscriptions.Clear();
    NoUserDataScriptableTracker::Shutdown();
}

void GameSessionTracker::OnSessionStarted() {
    ServicesInUse::Track(*this, GAME_SESSION_STARTED, nullptr,
                         {ETrackingEndpoint::FIREBASE, ETrackingEndpoint::ADJUST});
}

}  // namespace Game
