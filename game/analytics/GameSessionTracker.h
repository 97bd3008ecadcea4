#pragma once
// The game's sessions for the services that do not get the module's launch events: one
// "GAME_SESSION_STARTED" to Firebase and Adjust when analytics start (the session that began
// with the game), and one for every later session the game announces.
#include "game/analytics/GameTrackerSubscriptions.h"
#include "modules/analytics/NoUserDataScriptableTracker.h"

namespace Game {

class GameSessionTracker final : public Brisk::Analytics::NoUserDataScriptableTracker {
public:
    static constexpr const char* GAME_SESSION_STARTED = "GAME_SESSION_STARTED";

    void Initialize() override;
    void Shutdown() override;
    std::string_view className() const override { return "GameSessionTracker"; }

    void OnSessionStarted();

private:
    GameTrackerSubscriptions m_subscriptions;
};

}  // namespace Game
