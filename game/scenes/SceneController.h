#pragma once
// Base of every scene controller. TController is the controller type itself; its scene's settings
// arrive from the scene manager when it wakes up, before OnAwake.
#include <optional>
#include <type_traits>

#include "engine/platform/Log.h"
#include "game/scenes/SceneControllerBase.h"
#include "game/scenes/SceneDeclarations.h"
#include "game/scenes/SceneSettings.h"
#include "game/scenes/Scenes.h"

namespace Game {

template <class TController, class TSettings>
class SceneController : public SceneControllerBase {
    static_assert(std::is_base_of_v<SceneSettings, TSettings>, "settings records derive from SceneSettings");

public:
    using SettingsType = TSettings;

    // The settings handed over at wake-up; a default record (with a warning) when there were none.
    const TSettings& settings() {
        if (!m_settings) {
            engine::Log::Warning("Settings for '" + SceneTypeName<TController>() +
                                 "' were not set, using default value...");
            m_settings.emplace();
        }
        return *m_settings;
    }

protected:
    // Final so that no controller can skip the hand-over; their own wake-up work goes in OnAwake.
    void Awake() final {
        m_settings = Scenes::OnSceneControllerLoaded<TController, TSettings>();
        OnAwake();
    }
    virtual void OnAwake() {}
    TypeKey controllerType() const final { return TypeKeyOf<TController>(); }

    std::optional<TSettings> m_settings;
};

}  // namespace Game
