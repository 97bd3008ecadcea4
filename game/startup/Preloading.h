#pragma once
// Start-up: runs once before the first scene and leaves behind the services every part looks up.
#include "game/startup/StartupSequence.h"

namespace Game {

class Preloading {
public:
    // The whole start-up sequence; the front-ends run it before loading the first scene.
    static void BeforeSceneLoad();
    static StartupSequence InitializeEarly();
    static StartupSequence InitializeLate(bool sync);
    // Advances a sequence until it is exhausted, in one go.
    static void FinishInitialization(StartupSequence& sequence);
    static void MaybeShowDebugMenu();
    // The "SoundManager" object with the game's sound settings, registered in Services.
    static void CreateSoundManager();
    static bool IsDebugMenuEnabled();
    // Unregisters and frees the process-wide services (before the engine goes away).
    static void Shutdown();
};

}  // namespace Game
