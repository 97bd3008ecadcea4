#pragma once
// Controller of the city scene, the build's first scene. Entering the city shows the offline income
// when it is large enough, and so does any offline income announced while the city is open. One
// offline-income popup at a time: it pays what waits when it is collected, and income that comes
// in while it is queued or open waits for it (or for the next one, offered once it has gone).
#include <memory>

#include "game/core/ISubscription.h"
#include "game/scenes/GameplaySceneSettings.h"
#include "game/scenes/SceneController.h"

namespace Game {

class GameplaySceneController final : public SceneController<GameplaySceneController, GameplaySceneSettings> {
public:
    // Opens the offline-income popup when the waiting income reaches the configured minimum.
    void MaybeShowOfflineIncome();
    void ShowOfflineIncome(float value);

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    static float MinimumOfflineIncome();

    std::shared_ptr<ISubscription> m_onMoneyReceived;
    // The check of the first enable waits for Start when the Currency had not woken yet.
    bool m_checkAtStart = false;
    bool m_hasStarted = false;
    // Income came in while a popup was queued or open: offered again once it has gone.
    bool m_offerWhenClosed = false;
};

}  // namespace Game
