#include "game/ui/UiTypes.h"

#include "engine/TypeRegistry.h"
#include "game/core/GameplaySceneController.h"
#include "game/ui/NewMilestonePopupSettings.h"
#include "game/ui/OfflineIncomePopupSettings.h"
#include "game/ui/SceneDeclarations.h"
#include "game/ui/SceneManagerWrapper.h"

namespace Game {

// The popups' controllers are declared here by identity only; their classes come with their scenes.
class OfflineIncomePopup;
class NewMilestonePopup;

void RegisterUiTypes() {
    engine::TypeRegistry::RegisterComponent<SceneManagerWrapper>("SceneManagerWrapper");
    engine::TypeRegistry::RegisterComponent<GameplaySceneController>("GameplaySceneController");

    SceneDeclarations::Register<GameplaySceneController>("GameplayScene", {.startUp = true});
    SceneDeclarations::Register<OfflineIncomePopup, OfflineIncomePopupSettings>("OfflineIncomePopup");
    SceneDeclarations::Register<NewMilestonePopup, NewMilestonePopupSettings>("NewMilestonePopup");
}

}  // namespace Game
