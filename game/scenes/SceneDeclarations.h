#pragma once
// What each scene controller type declares about its scene: the engine scene that holds it, where
// it may appear as a popup, its priority and whether it may start without being queued.
// Registered once at start-up:
//     SceneDeclarations::Register<GameplaySceneController>("GameplayScene", {.startUp = true});
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "game/core/TypeKey.h"
#include "game/scenes/SceneSettings.h"

namespace Game {

// The unqualified name of a type ("GameplaySceneController"), for log lines. Read through a pointer
// type so that a forward declaration of the controller is enough.
std::string SceneTypeName(const std::type_info& pointerType);

template <class T>
std::string SceneTypeName() {
    return SceneTypeName(typeid(T*));
}

struct SceneOptions {
    bool startUp = false;
    int priority = 0;
    // Controller types (TypeKeyOf<...>()) of the scenes over which this popup may appear; empty: any.
    std::vector<TypeKey> popupLocations;
};

struct SceneDeclaration {
    std::string typeName;
    // Empty: the scene cannot be opened.
    std::string sceneName;
    SceneOptions options;
    // A default-constructed settings record of the controller's own settings type.
    std::function<std::shared_ptr<const SceneSettings>()> makeDefaultSettings;
};

class SceneDeclarations {
public:
    SceneDeclarations() = delete;

    // Declares (or re-declares) the scene of TController. Naming the settings type as well lets a
    // scene be declared where its controller is only forward-declared.
    template <class TController, class TSettings = typename TController::SettingsType>
    static void Register(std::string sceneName, SceneOptions options = {}) {
        Add(TypeKeyOf<TController>(),
            SceneDeclaration{SceneTypeName<TController>(), std::move(sceneName), std::move(options),
                             [] { return std::make_shared<const TSettings>(); }});
    }

    // Null when the type declared nothing.
    static const SceneDeclaration* Find(TypeKey controllerType);
    // Declared scene name, empty when none.
    static const std::string& SceneName(TypeKey controllerType);
    static int Priority(TypeKey controllerType);
    static bool IsStartUp(TypeKey controllerType);
    static const std::vector<TypeKey>& PopupLocations(TypeKey controllerType);
    // The first type declared as start-up, null when none.
    static TypeKey StartUpScene();

    // Every declaration, in declaration order. Exchange puts another table in place and returns the
    // one it replaces, so a test can declare scenes of its own and put the process's back after.
    using Table = std::vector<std::pair<TypeKey, SceneDeclaration>>;
    static Table Exchange(Table replacement);

private:
    static void Add(TypeKey controllerType, SceneDeclaration declaration);
};

}  // namespace Game
