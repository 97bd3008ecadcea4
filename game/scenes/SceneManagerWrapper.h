#pragma once
// The queue of scene requests behind Scenes: decides which queued scene may be shown now, loads it
// through the engine and hands its settings to the scene's controller when it wakes up.
//
// Full scenes go before popups, one popup is open at a time, a popup may be limited to appear over
// certain scenes, and among equals the higher priority, then the earlier request, goes first.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/SceneManager.h"
#include "game/core/TypeKey.h"
#include "game/scenes/SceneSettings.h"

namespace Game {

class SceneManagerWrapper : public engine::Component {
public:
    enum class Opening { Switch, Popup, Additive };

    struct QueuedScene {
        TypeKey sceneType = nullptr;
        std::string typeName;
        // When not empty, loaded instead of the declared name.
        std::string customSceneName;
        bool asPopup = false;
        std::shared_ptr<const SceneSettings> settings;
        engine::LoadSceneMode loadSceneMode = engine::LoadSceneMode::Single;
        // Set once the load has started.
        std::shared_ptr<engine::AsyncOperation> sceneLoadingOperation;
        // The name handed to the engine (custom or declared), set when the load starts.
        std::string loadedSceneName;

        bool isLoading() const { return sceneLoadingOperation && !sceneLoadingOperation->isDone(); }
    };

    // What a waking controller learns from the queue.
    enum class ClaimResult { Found, StartUp, NotFound };
    struct Claim {
        ClaimResult result = ClaimResult::NotFound;
        std::shared_ptr<const SceneSettings> settings;
    };

    void Queue(TypeKey sceneType, const std::string& typeName, std::shared_ptr<const SceneSettings> settings,
               std::string customSceneName, Opening opening);
    Claim OnSceneControllerLoaded(TypeKey sceneType, const std::string& typeName);

    bool IsSomeSceneCurrentlyLoading() const;
    bool NothingToShow() const { return m_scenesToShow.empty(); }
    void SetAllowSceneActivation(bool allow);
    void TryToShowNextScene();

    const std::vector<QueuedScene>& scenesToShow() const { return m_scenesToShow; }
    const std::vector<std::string>& cachedOpenPopups() const { return m_cachedOpenPopups; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    QueuedScene* ChooseSceneToShow(QueuedScene& candidate, QueuedScene* previousChoice) const;
    bool IsSceneOpen(const std::string& sceneName) const;
    void LoadSceneAsync(QueuedScene& scene);
    void OnLoadCompleted(const engine::AsyncOperation& operation);

    std::vector<QueuedScene> m_scenesToShow;
    std::vector<std::string> m_cachedOpenScenes;
    std::vector<std::string> m_cachedOpenPopups;
    bool m_allowSceneActivation = true;
    int m_sceneLoadedHandler = 0;
    int m_sceneUnloadedHandler = 0;
};

}  // namespace Game
