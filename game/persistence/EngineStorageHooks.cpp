/*
 * Connects the storages to the running engine: it hands them the preference store and data
 * directory, and supplies a hook that passes application pauses on through a listener object kept
 * across scene loads.
 */
#include "game/persistence/EngineStorageHooks.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "game/persistence/PauseListener.h"

namespace Game {

engine::Preferences& EngineStorageHooks::Preferences() {
    return engine::Engine::Get().preferences();
}

PauseHook EngineStorageHooks::PauseListenerHook() {
    return [](PauseHandler handler) -> PauseDetach {
        // Nothing is created until the hook is called. The empty result tells the caller there is
        // nothing to detach.
        if (!engine::Engine::Exists()) return {};
        engine::GameObject* object = engine::GameObject::Create("PauseListener");
        engine::GameObject::DontDestroyOnLoad(object);
        auto* listener = object->AddComponent<PauseListener>();
        int id = listener->AddOnPaused(std::move(handler));
        // The detach function may run after the listener is gone, so it holds a Ref, checked on
        // use, instead of the raw pointer.
        engine::Ref<PauseListener> ref(listener);
        // The storage may go before the listener: it then stops being called.
        return [ref, id] {
            if (!engine::Engine::Exists()) return;
            if (PauseListener* live = ref.Get()) live->RemoveOnPaused(id);
        };
    };
}

std::string EngineStorageHooks::PersistentDataPath() {
    return engine::Application::persistentDataPath();
}

}  // namespace Game
