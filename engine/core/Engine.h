#pragma once
// The engine instance: object table, scenes, the frame loop and the services it pumps.
//
// One frame (Frame()):
//   1. time advances (scaled time clamped to maximumDeltaTime)
//   2. input snapshot
//   3. main-thread tasks and finished web requests are handed over
//   4. asynchronous scene loads progress
//   5. Start for components enabled since the last frame
//   6. Update
//   7. routines waiting for the next frame, for seconds or for a condition
//   8. tweens
//   9. LateUpdate
//  10. end-of-frame routines
//  11. destroyed objects get OnDisable/OnDestroy and are freed
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"

namespace engine {

class Object;
class Component;
class GameObject;
class SceneManager;
class RoutineScheduler;
class TaskScheduler;
class TweenManager;
class WebRequests;
class Preferences;
class Input;
class ResourceCache;

struct EngineConfig {
    ApplicationFacts facts;
    // Null: the system clock. Tests pass a ManualClock they keep a pointer to.
    std::shared_ptr<IClock> clock;
    uint64_t randomSeed = 0;  // 0: seeded from the clock
    bool echoLogToStderr = true;
};

class Engine {
public:
    static std::unique_ptr<Engine> Create(EngineConfig config = {});
    // The current engine; only one exists at a time.
    static Engine& Get();
    static bool Exists();
    ~Engine();

    // Runs one frame. With a positive frameSeconds the clock is ignored for this frame and time
    // advances by exactly that much (ManualClock is advanced too, so real time stays consistent).
    void Frame(float frameSeconds = -1.0f);
    void Frames(int count, float frameSeconds);

    // Application pause/resume and quit, as the front-end reports them.
    void SetPaused(bool paused);
    bool isPaused() const { return m_paused; }
    void Quit();
    bool isQuitting() const { return m_quitting; }
    bool quitRequested() const { return m_quitRequested; }
    void RequestQuit() { m_quitRequested = true; }

    IClock& clock() { return *m_clock; }
    SceneManager& scenes() { return *m_scenes; }
    RoutineScheduler& routines() { return *m_routines; }
    TaskScheduler& tasks() { return *m_tasks; }
    TweenManager& tweens() { return *m_tweens; }
    WebRequests& web() { return *m_web; }
    Preferences& preferences();
    Input& input() { return *m_input; }
    ResourceCache& resources() { return *m_resources; }

    // Time.
    float deltaTime() const { return m_deltaTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    float time() const { return static_cast<float>(m_time); }
    float unscaledTime() const { return static_cast<float>(m_unscaledTime); }
    double realtimeSinceStartup() const;
    float timeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale < 0 ? 0 : scale; }
    float maximumDeltaTime() const { return m_maximumDeltaTime; }
    void SetMaximumDeltaTime(float seconds) { m_maximumDeltaTime = seconds; }
    float fixedDeltaTime() const { return m_fixedDeltaTime; }
    void SetFixedDeltaTime(float seconds) { m_fixedDeltaTime = seconds; }
    int targetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }
    int64_t frameCount() const { return m_frameCount; }
    bool inFrame() const { return m_inFrame; }

    // Frees every object marked destroyed (normally done at the end of the frame).
    void FlushDestroyed();

    // Callbacks run once before the first scene (start-up code registers itself here).
    void AddBeforeSceneLoad(std::function<void()> callback);
    void RunBeforeSceneLoad();

    // Internal plumbing used by Object, GameObject and Component.
    void QueueDestroy(Object* object);
    void ListForUpdate(Component* component);
    void UnlistForUpdate(Component* component);
    // Takes a component off one per-frame list (its type has no Update or no LateUpdate).
    void UnlistPhase(Component* component, bool late);
    // Refreshes whether the walks call the component (started, and its updates active).
    void RefreshListing(Component* component);
    void QueueStart(Component* component);
    // Components on the per-frame lists (tests and benchmarks check that idle ones stay off).
    size_t updateListSize() const { return m_updates.items.size() - m_updates.holes; }
    size_t lateUpdateListSize() const { return m_lateUpdates.items.size() - m_lateUpdates.holes; }
    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);
    void ForEachLiveComponent(const std::function<void(Component&)>& visit);

private:
    explicit Engine(EngineConfig config);
    void AdvanceTime(float forcedSeconds);
    // Components with an Update (or a LateUpdate) in enable order, each with whether the walk calls
    // it, so the walk reads no component it skips. Live components only: one marked destroyed leaves
    // at once. A removal leaves a hole (null), so the walk in progress stays valid; holes are
    // compacted after the frame.
    struct PhaseEntry {
        Component* component = nullptr;
        bool runs = false;  // started and its updates active
    };
    struct PhaseList {
        std::vector<PhaseEntry> items;
        size_t holes = 0;
    };
    static constexpr size_t kHolesPerCompaction = 8;  // a list is closed up once 1 in 8 are holes
    static int& IndexIn(Component* component, bool late);
    void RunStarts();
    void RunUpdates(bool late);
    void CompactUpdateLists();
    void DestroyTree(GameObject* go);
    void DestroyComponent(Component* c);

    std::shared_ptr<IClock> m_clock;
    std::unique_ptr<SceneManager> m_scenes;
    std::unique_ptr<RoutineScheduler> m_routines;
    std::unique_ptr<TaskScheduler> m_tasks;
    std::unique_ptr<TweenManager> m_tweens;
    std::unique_ptr<WebRequests> m_web;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<Input> m_input;
    std::unique_ptr<ResourceCache> m_resources;

    std::vector<std::unique_ptr<GameObject>> m_ownedObjects;  // every object, owned here
    std::vector<std::pair<Object*, ObjectId>> m_destroyQueue;
    std::vector<std::pair<Object*, ObjectId>> m_destroyScratch;
    std::vector<GameObject*> m_subtreeScratch;  // DestroyTree's walk
    PhaseList m_updates;
    PhaseList m_lateUpdates;
    // Components enabled and not started yet; null entries were removed. Starts that enable more
    // components append to it and run in the same pass.
    std::vector<Component*> m_startQueue;
    std::vector<std::function<void()>> m_beforeSceneLoad;
    bool m_beforeSceneLoadDone = false;

    double m_startRealtime = 0;
    double m_lastRealtime = 0;
    double m_manualRealtime = 0;  // real time advanced by forced frames
    bool m_usedForcedTime = false;
    float m_deltaTime = 0, m_unscaledDeltaTime = 0;
    double m_time = 0, m_unscaledTime = 0;
    float m_timeScale = 1;
    float m_maximumDeltaTime = 0.3333333f;
    float m_fixedDeltaTime = 0.02f;
    int m_targetFrameRate = -1;
    int64_t m_frameCount = 0;
    bool m_inFrame = false;
    bool m_paused = false;
    bool m_quitting = false;
    bool m_quitRequested = false;
};

// Static view of the current engine's time, as gameplay code reads it.
class Time {
public:
    static float deltaTime() { return Engine::Get().deltaTime(); }
    static float unscaledDeltaTime() { return Engine::Get().unscaledDeltaTime(); }
    static float time() { return Engine::Get().time(); }
    static float unscaledTime() { return Engine::Get().unscaledTime(); }
    static float realtimeSinceStartup() { return static_cast<float>(Engine::Get().realtimeSinceStartup()); }
    static double realtimeSinceStartupAsDouble() { return Engine::Get().realtimeSinceStartup(); }
    static float timeScale() { return Engine::Get().timeScale(); }
    static void SetTimeScale(float scale) { Engine::Get().SetTimeScale(scale); }
    static float fixedDeltaTime() { return Engine::Get().fixedDeltaTime(); }
    static void SetFixedDeltaTime(float s) { Engine::Get().SetFixedDeltaTime(s); }
    static float maximumDeltaTime() { return Engine::Get().maximumDeltaTime(); }
    static int64_t frameCount() { return Engine::Get().frameCount(); }
    // Device wall clock, UTC milliseconds since the Unix epoch.
    static int64_t UtcNowMilliseconds() { return Engine::Get().clock().UtcMilliseconds(); }
};

}  // namespace engine
