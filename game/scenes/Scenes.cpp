/*
 * Passes scene requests from static calls to one SceneManagerWrapper. Requests go through
 * QueueErased to manager(), which returns the live wrapper or builds a new one, and the wrapper's
 * queue does the rest. SwitchToStartUpScene takes the same path with the declared default
 * settings.
 */
#include "game/scenes/Scenes.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace Game {

engine::Ref<SceneManagerWrapper> Scenes::m_managerReference;

SceneManagerWrapper* Scenes::manager() {
    // The reference yields null once the manager is gone, so a later call builds a new one.
    if (SceneManagerWrapper* existing = m_managerReference.Get()) return existing;
    if (!engine::Engine::Exists()) {
        engine::Log::Error("[Scenes] No engine is running; the scene request is ignored.");
        return nullptr;
    }
    engine::GameObject* object = engine::GameObject::Create("SceneManager");
    // Kept across scene loads, as a Single load would otherwise destroy the queue along with the
    // old scene.
    engine::GameObject::DontDestroyOnLoad(object);
    SceneManagerWrapper* created = object->AddComponent<SceneManagerWrapper>();
    m_managerReference = created;
    return created;
}

void Scenes::QueueErased(TypeKey sceneType, const std::string& typeName,
                         std::shared_ptr<const SceneSettings> settings, std::string customSceneName,
                         SceneManagerWrapper::Opening opening) {
    if (SceneManagerWrapper* wrapper = manager())
        wrapper->Queue(sceneType, typeName, std::move(settings), std::move(customSceneName), opening);
}

void Scenes::SwitchToStartUpScene() {
    const TypeKey startUp = SceneDeclarations::StartUpScene();
    const SceneDeclaration* declaration = SceneDeclarations::Find(startUp);
    if (declaration == nullptr) {
        engine::Log::Error("[Scenes] No start-up scene is declared; there is nothing to switch to.");
        return;
    }
    QueueErased(startUp, declaration->typeName, declaration->makeDefaultSettings(), {},
                SceneManagerWrapper::Opening::Switch);
}

// Reads the reference instead of calling manager(), so that asking does not create one. Queued
// requests match by type, loaded scenes by declared name: a scene loaded under a different custom
// name is found only while its request is queued.
bool Scenes::IsQueuedOrOpen(TypeKey sceneType) {
    if (SceneManagerWrapper* wrapper = m_managerReference.Get())
        for (const SceneManagerWrapper::QueuedScene& queued : wrapper->scenesToShow())
            if (queued.sceneType == sceneType) return true;
    const std::string& sceneName = SceneDeclarations::SceneName(sceneType);
    if (sceneName.empty() || !engine::Engine::Exists()) return false;
    const engine::SceneManager& scenes = engine::Engine::Get().scenes();
    for (int i = 0; i < scenes.sceneCount(); ++i) {
        const engine::Scene* scene = scenes.GetSceneAt(i);
        if (scene && scene->isLoaded() && scene->name() == sceneName) return true;
    }
    return false;
}

bool Scenes::IsSomeSceneCurrentlyLoading() {
    SceneManagerWrapper* wrapper = manager();
    return wrapper != nullptr && wrapper->IsSomeSceneCurrentlyLoading();
}

bool Scenes::NothingToShow() {
    SceneManagerWrapper* wrapper = manager();
    // With no engine there is no queue, which counts as nothing to show.
    return wrapper == nullptr || wrapper->NothingToShow();
}

void Scenes::SetAllowSceneActivation(bool allow) {
    if (SceneManagerWrapper* wrapper = manager()) wrapper->SetAllowSceneActivation(allow);
}

}  // namespace Game
