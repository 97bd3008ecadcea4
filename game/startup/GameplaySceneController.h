#pragma once
// Controller of the city scene, the build's first scene. Entering the city shows the offline income
// when it is large enough, and so does any offline income announced while the city is open.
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
    void OnDisable() override;

private:
    std::shared_ptr<ISubscription> m_onMoneyReceived;
};

}  // namespace Game
