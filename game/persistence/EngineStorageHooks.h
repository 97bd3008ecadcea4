#pragma once
// The storages' links to the running engine. Kept apart so the storages link and run without one.
#include <string>

#include "game/persistence/StorageHooks.h"

namespace engine {
class Preferences;
}

namespace Game {

class EngineStorageHooks {
public:
    // The engine's preference store.
    static engine::Preferences& Preferences();
    // Creates the persistent "PauseListener" object when an engine runs; connects nothing otherwise.
    static PauseHook PauseListenerHook();
    // The application's persistent data directory.
    static std::string PersistentDataPath();
};

}  // namespace Game
