#pragma once
// The one way to open scenes: switch to a scene, or open one on top (as a popup or not), handing
// it a settings record. The work is done by the persistent "SceneManager" object, made on first use.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "game/core/TypeKey.h"
#include "game/scenes/SceneDeclarations.h"
#include "game/scenes/SceneManagerWrapper.h"
#include "game/scenes/SceneSettings.h"

namespace Game {

class Scenes {
public:
    Scenes() = delete;

    // TController may be only forward-declared when the settings are passed; settings of another type
    // than the controller's reach it as missing (it then warns and uses its defaults).

    // Replaces all scenes by this one.
    template <class TController, class TSettings = typename TController::SettingsType>
    static void SwitchTo(const TSettings& sceneSettings = {}, std::string customSceneName = {}) {
        Queue<TController>(sceneSettings, std::move(customSceneName), SceneManagerWrapper::Opening::Switch);
    }
    // Opens this scene on top as a popup; only one popup is open at a time.
    template <class TController, class TSettings = typename TController::SettingsType>
    static void OpenPopup(const TSettings& sceneSettings = {}, std::string customSceneName = {}) {
        Queue<TController>(sceneSettings, std::move(customSceneName), SceneManagerWrapper::Opening::Popup);
    }
    // Opens this scene on top, not as a popup.
    template <class TController, class TSettings = typename TController::SettingsType>
    static void OpenAdditive(const TSettings& sceneSettings = {}, std::string customSceneName = {}) {
        Queue<TController>(sceneSettings, std::move(customSceneName), SceneManagerWrapper::Opening::Additive);
    }

    // Called by a controller when it wakes up. Empty when its scene was not queued (and it is not
    // the start-up scene) or was queued with settings of another type.
    template <class TController, class TSettings>
    static std::optional<TSettings> OnSceneControllerLoaded() {
        SceneManagerWrapper* wrapper = manager();
        if (wrapper == nullptr) return std::nullopt;
        const SceneManagerWrapper::Claim claim =
            wrapper->OnSceneControllerLoaded(TypeKeyOf<TController>(), SceneTypeName<TController>());
        if (claim.result == SceneManagerWrapper::ClaimResult::StartUp) return TSettings{};
        if (const auto* typed = dynamic_cast<const TSettings*>(claim.settings.get())) return *typed;
        return std::nullopt;
    }

    // Switches to the first declared start-up scene with default settings.
    static void SwitchToStartUpScene();

    // A request for this scene waits in the queue, or its scene is loaded.
    template <class TController>
    static bool IsQueuedOrOpen() {
        return IsQueuedOrOpen(TypeKeyOf<TController>());
    }
    static bool IsQueuedOrOpen(TypeKey sceneType);

    static bool IsSomeSceneCurrentlyLoading();
    static bool NothingToShow();
    static void SetAllowSceneActivation(bool allow);

    // The manager, created (and made persistent) on first use; null only when no engine runs.
    static SceneManagerWrapper* manager();

private:
    template <class TController, class TSettings>
    static void Queue(const TSettings& sceneSettings, std::string customSceneName,
                      SceneManagerWrapper::Opening opening) {
        static_assert(std::is_base_of_v<SceneSettings, TSettings>,
                      "settings records derive from SceneSettings");
        QueueErased(TypeKeyOf<TController>(), SceneTypeName<TController>(),
                    std::make_shared<const TSettings>(sceneSettings), std::move(customSceneName), opening);
    }
    static void QueueErased(TypeKey sceneType, const std::string& typeName,
                            std::shared_ptr<const SceneSettings> settings, std::string customSceneName,
                            SceneManagerWrapper::Opening opening);

    static engine::Ref<SceneManagerWrapper> m_managerReference;
};

}  // namespace Game
