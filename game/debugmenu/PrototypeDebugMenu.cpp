#include "game/debugmenu/PrototypeDebugMenu.h"

#include <fmt/format.h>

#include <memory>

#include "engine/platform/Log.h"
#include "game/city/IFiresManager.h"
#include "game/core/Events.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/economy/Currency.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/IStorage.h"
#include "game/scenes/GameplaySceneSettings.h"
#include "game/scenes/Scenes.h"
#include "modules/debug_menu/IContainer.h"

namespace Game {

// The gameplay scene's controller lives with start-up; the scene manager needs only its type.
class GameplaySceneController;

bool PrototypeDebugMenu::SetAllCityOnFire() {
    IFiresManager* fires = ObjectTracker::GetAny<IFiresManager>();
    if (!fires) {
        engine::Log::Warning("[Debug] There is no fires manager in this scene: nothing set on fire");
        return false;
    }
    fires->SetTheWholeCityOnFire();
    return true;
}

bool PrototypeDebugMenu::StopAllFires() {
    IFiresManager* fires = ObjectTracker::GetAny<IFiresManager>();
    if (!fires) {
        engine::Log::Warning("[Debug] There is no fires manager in this scene: no fires to stop");
        return false;
    }
    fires->StopAllFires();
    return true;
}

bool PrototypeDebugMenu::ResetProgress() {
    IStorage* storage = Services::Get<IStorage>();
    if (!storage) {
        engine::Log::Error("[Debug] Reset progress: there is no storage; nothing was reset");
        return false;
    }
    const int skinIndex = storage->GetRef<PlayerProgress>().skinIndex;
    auto fresh = std::make_shared<PlayerProgress>();
    fresh->skinIndex = skinIndex;
    storage->Override<PlayerProgress>(fresh);
    // The scene still running until the new one loads must not see a record without a money clock
    // (it would count the years since 1970 as offline time): start it as a fresh city does.
    Currency* currency = nullptr;
    if (Services::TryGet(currency)) currency->GetMoneyAmount();
    if (!storage->CommitEverything())
        engine::Log::Error("[Debug] Reset progress: the fresh progress could not be written");
    engine::Log::Info(fmt::format("[Debug] Progress reset; skin {} kept", skinIndex));
    Scenes::SwitchTo<GameplaySceneController>(GameplaySceneSettings{});
    return true;
}

void PrototypeDebugMenu::Construct(UDM::IContainer& c) {
    c.Button("Switch skin").OnClick([] { OnSkinSwitch::shouldSwitchSkin = true; });
    c.Separator();
    c.Button("Set all city on fire").OnClick([] { SetAllCityOnFire(); });
    c.Button("Stop all fires").OnClick([] { StopAllFires(); });
    c.Separator();
    c.Label("WARNING! WARNING!");
    c.Button("Reset progress").OnClick([] { ResetProgress(); });
}

}  // namespace Game
