/*
 * Works through a queue of scene requests, starting one load at a time. Queue adds a request and
 * runs TryToShowNextScene, which refreshes the lists of open scenes, passes the queue through
 * ChooseSceneToShow and starts the winner with LoadSceneAsync. A request stays queued while it
 * loads; the waking controller normally takes it through OnSceneControllerLoaded, and
 * OnLoadCompleted clears up one left unclaimed. Scenes being loaded or unloaded run the choice
 * again, so waiting requests get their turn.
 */
#include "game/scenes/SceneManagerWrapper.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "game/scenes/SceneDeclarations.h"

namespace Game {

// Both reports change which scenes are open: a load can bring in the location a waiting popup
// needs, and an unload can end the popup that holds the others back.
void SceneManagerWrapper::Awake() {
    engine::SceneManager& scenes = engine::Engine::Get().scenes();
    // Handlers outlive a destroyed component until OnDestroy, so they go through a weak handle.
    engine::Ref<SceneManagerWrapper> self(this);
    m_sceneLoadedHandler = scenes.AddSceneLoaded([self](engine::Scene&, engine::LoadSceneMode) {
        if (SceneManagerWrapper* manager = self.Get()) manager->TryToShowNextScene();
    });
    m_sceneUnloadedHandler = scenes.AddSceneUnloaded([self](engine::Scene&) {
        if (SceneManagerWrapper* manager = self.Get()) manager->TryToShowNextScene();
    });
}

void SceneManagerWrapper::OnDestroy() {
    engine::SceneManager& scenes = engine::Engine::Get().scenes();
    scenes.RemoveHandler(m_sceneLoadedHandler);
    scenes.RemoveHandler(m_sceneUnloadedHandler);
}

void SceneManagerWrapper::Queue(TypeKey sceneType, const std::string& typeName,
                                std::shared_ptr<const SceneSettings> settings, std::string customSceneName,
                                Opening opening) {
    // The declared name is required even when a custom one is given, because LoadSceneAsync checks
    // it again before choosing between the two.
    const std::string& sceneName = SceneDeclarations::SceneName(sceneType);
    if (sceneName.empty()) {
        engine::Log::Error(
            fmt::format("[Scenes] Scene controller '{}' doesn't specify scene name!", typeName));
        return;
    }
    // Only the type is compared, so a queued popup or additive request of the same type also
    // blocks the switch, as does one that is loading but not yet claimed. Popups and additive
    // scenes skip the check and may be queued several times.
    if (opening == Opening::Switch) {
        const bool alreadyQueued =
            std::any_of(m_scenesToShow.begin(), m_scenesToShow.end(),
                        [sceneType](const QueuedScene& q) { return q.sceneType == sceneType; });
        if (alreadyQueued) {
            engine::Log::Warning(
                fmt::format("Trying to load the same scene twice: '{}', probably a mistake.", sceneName));
            return;
        }
    }
    QueuedScene request;
    request.sceneType = sceneType;
    request.typeName = typeName;
    request.customSceneName = std::move(customSceneName);
    request.asPopup = opening == Opening::Popup;
    request.settings = std::move(settings);
    request.loadSceneMode =
        opening == Opening::Switch ? engine::LoadSceneMode::Single : engine::LoadSceneMode::Additive;
    m_scenesToShow.push_back(std::move(request));
    TryToShowNextScene();
}

// Answers from the snapshot made by the last TryToShowNextScene, not from the engine, so the
// snapshot must be rebuilt before a choice is made.
bool SceneManagerWrapper::IsSceneOpen(const std::string& sceneName) const {
    return std::find(m_cachedOpenScenes.begin(), m_cachedOpenScenes.end(), sceneName) !=
           m_cachedOpenScenes.end();
}

void SceneManagerWrapper::TryToShowNextScene() {
    const engine::SceneManager& scenes = engine::Engine::Get().scenes();
    m_cachedOpenScenes.clear();
    for (int i = 0; i < scenes.sceneCount(); ++i) {
        const engine::Scene* scene = scenes.GetSceneAt(i);
        if (scene != nullptr && scene->isLoaded()) m_cachedOpenScenes.push_back(scene->name());
    }
    // A popup counts as open until its scene is no longer loaded. Nothing else removes its name,
    // so this line frees the single popup slot, and it needs the fresh list built above.
    std::erase_if(m_cachedOpenPopups, [this](const std::string& name) { return !IsSceneOpen(name); });

    if (m_scenesToShow.empty()) return;
    QueuedScene* choice = nullptr;
    bool someLoadInProgress = false;
    // Each candidate meets the best one so far. Take popup A, free to appear, then full scene B of
    // priority 1, then full scene C of priority 5: choice goes A, B, C. Were C also of priority 1,
    // B would stay.
    for (QueuedScene& candidate : m_scenesToShow) {
        choice = ChooseSceneToShow(candidate, choice);
        someLoadInProgress = someLoadInProgress || candidate.isLoading();
    }
    // The report of the load in progress runs the choice again.
    if (someLoadInProgress || choice == nullptr) return;
    LoadSceneAsync(*choice);
}

// Returns whichever of the two should be kept; previousChoice is null until something qualifies. A
// candidate that may not be shown now is passed over but stays in the queue.
SceneManagerWrapper::QueuedScene* SceneManagerWrapper::ChooseSceneToShow(QueuedScene& candidate,
                                                                         QueuedScene* previousChoice) const {
    // A finished load must not be chosen, or the same request would be loaded a second time.
    if (candidate.sceneLoadingOperation && candidate.sceneLoadingOperation->isDone()) {
        engine::Log::Error(fmt::format(
            "[Scenes] Scene '{}' was already loaded but was not deleted from the queue. Que pasa?",
            candidate.typeName));
        return previousChoice;
    }
    if (candidate.asPopup) {
        if (previousChoice != nullptr && !previousChoice->asPopup) return previousChoice;
        if (!m_cachedOpenPopups.empty()) return previousChoice;
        const std::vector<TypeKey>& locations = SceneDeclarations::PopupLocations(candidate.sceneType);
        // An empty list lets the popup appear over anything; otherwise one loaded location is
        // enough, matched by its declared name.
        if (!locations.empty()) {
            const bool atLocation = std::any_of(locations.begin(), locations.end(), [this](TypeKey location) {
                const std::string& name = SceneDeclarations::SceneName(location);
                return !name.empty() && IsSceneOpen(name);
            });
            if (!atLocation) return previousChoice;
        }
    } else if (previousChoice != nullptr && previousChoice->asPopup) {
        // Priorities are not compared here, so a waiting popup of higher priority does not hold
        // back a full scene.
        return &candidate;
    }
    if (previousChoice == nullptr) return &candidate;
    // Strictly greater: on a tie the earlier request stays chosen.
    return SceneDeclarations::Priority(candidate.sceneType) >
                   SceneDeclarations::Priority(previousChoice->sceneType)
               ? &candidate
               : previousChoice;
}

void SceneManagerWrapper::LoadSceneAsync(QueuedScene& scene) {
    const std::string& declaredName = SceneDeclarations::SceneName(scene.sceneType);
    if (declaredName.empty()) {
        // Only reachable when the declaration changed after queueing; drop it rather than stall the queue.
        engine::Log::Exception(fmt::format("No scene name specified for scene {}!", scene.typeName));
        // Copied first, because erasing destroys the element that scene refers to. The chosen
        // request has no operation yet, so at least that one is removed, and the call below works
        // on a shorter queue and must come to an end.
        const TypeKey type = scene.sceneType;
        std::erase_if(m_scenesToShow, [type](const QueuedScene& q) {
            return q.sceneType == type && !q.sceneLoadingOperation;
        });
        TryToShowNextScene();
        return;
    }
    scene.loadedSceneName = scene.customSceneName.empty() ? declaredName : scene.customSceneName;
    scene.sceneLoadingOperation =
        engine::Engine::Get().scenes().LoadSceneAsync(scene.loadedSceneName, scene.loadSceneMode);
    // A load started while activation is held back must obey the current setting;
    // SetAllowSceneActivation reaches only operations that exist when it is called.
    scene.sceneLoadingOperation->allowSceneActivation = m_allowSceneActivation;
    engine::Ref<SceneManagerWrapper> self(this);
    scene.sceneLoadingOperation->OnCompleted([self](engine::AsyncOperation& operation) {
        if (SceneManagerWrapper* manager = self.Get()) manager->OnLoadCompleted(operation);
    });
}

void SceneManagerWrapper::OnLoadCompleted(const engine::AsyncOperation& operation) {
    // Matched by operation, not by type, since another request of the same type may still be
    // waiting.
    auto request = std::find_if(
        m_scenesToShow.begin(), m_scenesToShow.end(),
        [&operation](const QueuedScene& q) { return q.sceneLoadingOperation.get() == &operation; });
    // The usual case: the scene's controller took its request while the scene woke up.
    if (request == m_scenesToShow.end()) return;
    if (operation.failed()) {
        // No controller will ever claim it and no loaded report follows, so the queue moves on here.
        engine::Log::Error(fmt::format("[Scenes] Scene '{}' could not be loaded from '{}'; request dropped.",
                                       request->typeName, request->loadedSceneName));
        m_scenesToShow.erase(request);
    } else {
        // Loaded, yet no controller took the request while it woke: the scene's file lacks it (a broken
        // scene). Nothing could ever close such a popup, so it goes, and the queue moves on.
        const bool onTop = request->loadSceneMode == engine::LoadSceneMode::Additive;
        engine::Log::Error(fmt::format("[Scenes] Scene '{}' loaded without its controller '{}'; {}.",
                                       request->loadedSceneName, request->typeName,
                                       onTop ? "it is closed and the request dropped" : "request dropped"));
        m_scenesToShow.erase(request);
        if (onTop && operation.scene() != nullptr)
            engine::Engine::Get().scenes().UnloadSceneAsync(operation.scene());
    }
    // The loaded report came while this load still counted as in progress; choose again now it is done.
    TryToShowNextScene();
}

// Hands the waking controller its settings and takes the request off the queue, so OnLoadCompleted
// finds nothing to clean up. The queue is searched first: a start-up scene opened by a request
// gets that request's settings, and StartUp is the answer only when none matches.
SceneManagerWrapper::Claim SceneManagerWrapper::OnSceneControllerLoaded(TypeKey sceneType,
                                                                        const std::string& typeName) {
    // Requests of the same type whose load has not started belong to a later instance of the scene.
    auto request = std::find_if(
        m_scenesToShow.begin(), m_scenesToShow.end(),
        [sceneType](const QueuedScene& q) { return q.sceneType == sceneType && q.sceneLoadingOperation; });
    if (request != m_scenesToShow.end()) {
        // Recorded under the name actually loaded, so a popup opened under a custom name still counts as
        // open.
        if (request->asPopup) m_cachedOpenPopups.push_back(request->loadedSceneName);
        // The settings must be moved out before the erase destroys the request.
        Claim claim{ClaimResult::Found, std::move(request->settings)};
        m_scenesToShow.erase(request);
        return claim;
    }
    if (SceneDeclarations::IsStartUp(sceneType)) return {ClaimResult::StartUp, nullptr};
    engine::Log::Warning(fmt::format(
        "[Scenes] Scene '{}' was not found in the scenes queue. Did you load it outside of 'Scenes' module?",
        typeName));
    return {ClaimResult::NotFound, nullptr};
}

// Counts started loads only; requests still waiting their turn do not make it true.
bool SceneManagerWrapper::IsSomeSceneCurrentlyLoading() const {
    return std::any_of(m_scenesToShow.begin(), m_scenesToShow.end(),
                       [](const QueuedScene& q) { return q.isLoading(); });
}

void SceneManagerWrapper::SetAllowSceneActivation(bool allow) {
    m_allowSceneActivation = allow;
    for (QueuedScene& scene : m_scenesToShow)
        if (scene.sceneLoadingOperation) scene.sceneLoadingOperation->allowSceneActivation = allow;
}

}  // namespace Game
