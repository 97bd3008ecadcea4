/*
 * Sets up what the rest of the game finds through Services, and takes it down again.
 * BeforeSceneLoad registers the types, then makes the event bus, storage and session tracker, and
 * runs the early and late sequences to their end within the same call. Services is given plain
 * pointers: Owned() holds the three plain services, while components belong to their game objects.
 * Shutdown therefore clears the registrations before it frees the services behind them.
 */
#include "game/startup/Preloading.h"

#include <fmt/format.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "game/analytics/AnalyticsInitialization.h"
#include "game/core/BackButtonListener.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"
#include "game/core/ObjectTrackerDebugInfo.h"
#include "game/core/Services.h"
#include "game/core/SessionTracker.h"
#include "game/debugmenu/InvisibleUI.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/PlayerProgress.h"
#include "game/incidents/IncidentStats.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "game/persistence/ElusiveIntJsonConverter.h"
#include "game/persistence/TextAssetPersistentStorage.h"
#include "game/persistence/TypedJsonStorageCore.h"
#include "game/scenes/SceneDeclarations.h"
#include "game/sound/SoundManager.h"
#include "game/sound/SoundSettings.h"
#include "game/startup/GameTypes.h"
#include "modules/analytics/AnalyticsModule.h"
#include "modules/debug_menu/DebugMenuController.h"
#include "modules/user_consent/UserConsentModule.h"

namespace Game {
namespace {

// Plain services made here live until Shutdown (for the player: the whole process).
struct ProcessServices {
    std::unique_ptr<DefaultEventBus> bus;
    std::unique_ptr<DefaultJsonStorage> storage;
    std::unique_ptr<SessionTracker> sessionTracker;
};

// Built on first use. Shutdown empties it explicitly, so the services do not wait for static
// destruction, which would come after the engine has gone.
ProcessServices& Owned() {
    static ProcessServices services;
    return services;
}

}  // namespace

void Preloading::BeforeSceneLoad() {
    engine::Engine& engine = engine::Engine::Get();
    const double start = engine.realtimeSinceStartup();
    engine.SetTargetFrameRate(60);
    // Matches the target frame rate: 1/60 s is about 16.7 ms, so at full speed one fixed step
    // falls on each frame.
    engine.SetFixedDeltaTime(1.0f / 60.0f);
    // Has to come first: the start-up scene is declared in here, and scenes and assets name their
    // types by the strings registered here.
    RegisterGameTypes();
    // The start-up scene's file is read and parsed on a worker while the services below are set up.
    if (const TypeKey startUp = SceneDeclarations::StartUpScene()) {
        const std::string& scene = SceneDeclarations::SceneName(startUp);
        if (!scene.empty()) engine.scenes().ReadAhead(scene);
    }
    // The incidents' running totals count from this run's start.
    IncidentStats::Reset();

    ProcessServices& owned = Owned();
    owned.bus = std::make_unique<DefaultEventBus>(false);
    Services::Set<IEventBus>(owned.bus.get());
    // Keyed storages save their records on every pause through the bus.
    TypedJsonStorageCore::SetPauseSubscriber([](PauseHandler handler) -> PauseDetach {
        // Looked up when a storage subscribes, so it uses the bus registered at that moment.
        // Without one the storage gets an empty detach function.
        IEventBus* bus = Services::Get<IEventBus>();
        if (!bus) return {};
        auto subscription = bus->Subscribe<OnApplicationPaused>(
            [handler = std::move(handler)](const OnApplicationPaused&) { handler(); });
        // The returned function shares ownership of the subscription, so the storage can end it
        // later without knowing the bus.
        return [subscription] { subscription->Unsubscribe(); };
    });
    TextAssetPersistentStorage::SetDefaultRoot(engine::Application::contentPath() + "/resources");

    JsonConverters converters{std::make_shared<ElusiveIntJsonConverter>()};
    owned.storage = std::make_unique<DefaultJsonStorage>(std::move(converters));
    Services::Set<IStorage>(owned.storage.get());

    owned.sessionTracker = std::make_unique<SessionTracker>();
    Services::Set<SessionTracker>(owned.sessionTracker.get());

    // A sequence starts suspended: this call runs none of its body until FinishInitialization
    // advances it. The early one is finished before the late one is even created.
    StartupSequence early = InitializeEarly();
    FinishInitialization(early);
    StartupSequence late = InitializeLate(true);
    FinishInitialization(late);

    engine::Log::Info(fmt::format("[Startup] Preloading: {:.3f}", engine.realtimeSinceStartup() - start));
}

StartupSequence Preloading::InitializeEarly() {
    co_yield WaitOneFrame{};
    const double start = engine::Engine::Get().realtimeSinceStartup();
    engine::Log::Info(fmt::format("[Startup] InitializeEarly: {:.3f}",
                                  engine::Engine::Get().realtimeSinceStartup() - start));
    co_yield WaitOneFrame{};
}

// The stages share locals such as start across yields. The sync flag changes nothing in the work;
// it is only printed in the log line.
StartupSequence Preloading::InitializeLate(bool sync) {
    co_yield WaitOneFrame{};
    engine::Engine& engine = engine::Engine::Get();
    const double start = engine.realtimeSinceStartup();
    AnalyticsInitialization::Create();
    // Registered before the first scene loads, because GameplaySceneController reads the minimum
    // offline income from it and otherwise falls back to defaults with an error.
    AllBuildingsConfig::LoadAndRegister();
    CreateSoundManager();
    auto* backButtons = engine::GameObject::Create("BackButtonListener");
    // Made before the first scene, so loading that scene would otherwise destroy it and leave the
    // pointer in Services dangling.
    engine::GameObject::DontDestroyOnLoad(backButtons);
    Services::Set<BackButtonListener>(backButtons->AddComponent<BackButtonListener>());
    co_yield WaitOneFrame{};

    // Skin rule: never chosen shows skin 1; otherwise a fair pick of 0 or 1. Saved with the next commit.
    PlayerProgress& progress = Services::Get<IStorage>()->GetRef<PlayerProgress>();
    // GetRef gives a reference, so this writes into the stored record. Only the sign of the old
    // value matters: -1 becomes 1, while 0 or 1 is drawn anew at each start.
    progress.skinIndex = progress.skinIndex < 0 ? 1 : engine::Random::Range(0, 2);
    MaybeShowDebugMenu();
    engine::Log::Info(fmt::format("[Startup] InitializeLate: {:.3f} [sync: {}]",
                                  engine.realtimeSinceStartup() - start, sync ? "True" : "False"));
    co_yield WaitOneFrame{};
}

// A failed load is logged but does not stop start-up: the manager is still registered, with null
// settings, so callers find it as usual.
void Preloading::CreateSoundManager() {
    auto* object = engine::GameObject::Create(SoundManager::kObjectName);
    auto* manager = object->AddComponent<SoundManager>();
    std::shared_ptr<const SoundSettings> settings =
        engine::Resources::Load<SoundSettings>(SoundSettings::kResourcePath);
    if (!settings)
        engine::Log::Error(std::string("[Startup] '") + SoundSettings::kResourcePath +
                           "' could not be loaded as SoundSettings; the game plays silently");
    // The resource cache keeps the asset for the engine's life.
    manager->SetSettings(settings.get());
    Services::Set<SoundManager>(manager);
}

// The loop body is empty because MoveNext does the work. InitializeLate has three yields, so
// MoveNext returns true three times, and the fourth call runs the rest and returns false. An
// exception from a stage leaves through here and ends start-up.
void Preloading::FinishInitialization(StartupSequence& sequence) {
    while (sequence.MoveNext()) {
    }
}

bool Preloading::IsDebugMenuEnabled() {
    return engine::Application::isDebugBuild();
}

void Preloading::MaybeShowDebugMenu() {
    if (!IsDebugMenuEnabled()) return;
    auto* trackerInfo = engine::GameObject::Create("ObjectTrackerDebugInfo");
    engine::GameObject::DontDestroyOnLoad(trackerInfo);
    trackerInfo->AddComponent<ObjectTrackerDebugInfo>();

    // The platform's tools stay for the whole run, like the menu that opens them.
    for (const char* tool : {"Debug/FrameRateMonitor", "Debug/LogConsole"}) {
        std::shared_ptr<const engine::Template> made = engine::Resources::LoadTemplate(tool);
        // A template that fails to load and one that gives no object both end in the warning, and
        // the next tool is still tried.
        if (engine::GameObject* object = made ? made->Instantiate() : nullptr)
            engine::GameObject::DontDestroyOnLoad(object);
        else
            engine::Log::Warning(fmt::format("[Startup] No '{}' template; that debug tool is missing", tool));
    }
    UDM::DebugMenuController* menu = UDM::DebugMenuController::CreateFromTemplate("DefaultDebugMenu");
    // Without the menu template the tracker and tools made above stay.
    if (!menu) return;
    if (engine::Button* button = menu->DebugButton()) button->gameObject().AddComponent<InvisibleUI>();
    menu->SetDebugButtonVerticalAnchor(0.75f);
}

// Undoes BeforeSceneLoad. Lookups are cleared first, so nothing can fetch a service that is about
// to be freed.
void Preloading::Shutdown() {
    ProcessServices& owned = Owned();
    // Before the services the trackers listen to, and before the engine their objects live in.
    Brisk::Analytics::AnalyticsModule::Shutdown();
    Brisk::UserConsent::UserConsentModule::Shutdown();
    // This and the SoundManager are components: only their registration ends here, and their
    // objects go with the engine.
    Services::Set<BackButtonListener>(nullptr);
    Services::Set<SoundManager>(nullptr);
    Services::Set<const AllBuildingsConfig>(nullptr);
    Services::Set<SessionTracker>(nullptr);
    Services::Set<IStorage>(nullptr);
    Services::Set<IEventBus>(nullptr);
    TypedJsonStorageCore::SetPauseSubscriber({});
    // Reverse order of creation, so the bus outlives the storage and the tracker.
    owned.sessionTracker.reset();
    owned.storage.reset();
    owned.bus.reset();
}

}  // namespace Game
