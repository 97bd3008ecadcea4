#pragma once
// Starts a session at creation and again when the game resumes after more than 300 seconds away.
#include "engine/core/Component.h"

namespace Game {

class SessionTrackerHelper : public engine::Component {
public:
    static constexpr float kNewSessionPauseSeconds = 300.0f;

    bool isApplicationPaused() const { return m_isApplicationPaused; }
    float lastAppPauseTime() const { return m_lastAppPauseTime; }

    // The pause rule itself, also reached through the engine's pause notification.
    void HandlePause(bool paused);

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override { HandlePause(paused); }

private:
    void StartSession();

    bool m_isApplicationPaused = false;
    float m_lastAppPauseTime = 0;
};

}  // namespace Game
