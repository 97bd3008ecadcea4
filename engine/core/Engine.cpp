/*
 * Runs the frame loop and owns the adopted game objects, the services and the lists that decide
 * which components get called. A component enters the start queue through QueueStart and the
 * per-frame lists through ListForUpdate; RunStarts marks it started, and from then on RunUpdates
 * calls it while its updates are active. Each component stores its own slot numbers in those
 * lists, so a removal blanks the entry in place and the gaps are closed after the passes.
 * Destruction has two steps: QueueDestroy records an object, and FlushDestroyed later runs its
 * teardown callbacks and frees it.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/animation/TweenManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTable.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Rng.h"
#include "engine/platform/WebRequests.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

std::unique_ptr<Engine> Engine::Create(EngineConfig config) {
    if (g_current) throw std::logic_error("an engine already exists");
    return std::unique_ptr<Engine>(new Engine(std::move(config)));
}

Engine& Engine::Get() {
    if (!g_current) throw std::logic_error("no engine exists");
    return *g_current;
}

bool Engine::Exists() {
    return g_current != nullptr;
}

Engine::Engine(EngineConfig config) {
    // Published before the services are built, so code run by their constructors can already call
    // Engine::Get().
    g_current = this;
    Log::SetEchoToStderr(config.echoLogToStderr);
    m_clock = config.clock ? config.clock : std::make_shared<SystemClock>();
    Application::MutableFacts() = config.facts;
    Random::InitState(config.randomSeed
                          ? config.randomSeed
                          : static_cast<uint64_t>(m_clock->UtcMilliseconds()) ^ 0x9E3779B97F4A7C15ull);
    m_startRealtime = m_lastRealtime = m_clock->MonotonicSeconds();
    RegisterEngineTypes();
    m_tasks = std::make_unique<TaskScheduler>();
    TaskScheduler::SetCurrent(m_tasks.get());
    m_routines = std::make_unique<RoutineScheduler>();
    m_tweens = std::make_unique<TweenManager>();
    TweenManager::SetCurrent(m_tweens.get());
    m_web = std::make_unique<WebRequests>();
    m_input = std::make_unique<Input>();
    m_resources = std::make_unique<ResourceCache>(Application::contentPath());
    m_scenes = std::make_unique<SceneManager>();
}

// The order matters. DestroyAll comes before the flush so that what it queues is torn down while
// routines, tweens and tasks still exist for the callbacks to use. g_current is cleared last,
// because those callbacks may still go through Engine::Get().
Engine::~Engine() {
    m_web->CancelAll();
    m_scenes->DestroyAll();
    FlushDestroyed();
    // Routines hold tasks and component pointers: they go before the tasks and the objects' memory.
    m_routines.reset();
    // Destroyed, not killed: kill callbacks could reach components that are already gone.
    m_tweens.reset();
    TweenManager::SetCurrent(nullptr);
    m_tasks.reset();
    TaskScheduler::SetCurrent(nullptr);
    if (m_preferences) m_preferences->Save();
    g_current = nullptr;
}

// Built on first use, so Frame and the destructor test the pointer before they poll or save.
Preferences& Engine::preferences() {
    if (!m_preferences) {
        const std::filesystem::path dir = Application::persistentDataPath();
        m_preferences = std::make_unique<Preferences>((dir / "preferences.db").string());
    }
    return *m_preferences;
}

double Engine::realtimeSinceStartup() const {
    return m_clock->MonotonicSeconds() - m_startRealtime + m_manualRealtime;
}

// Zero counts as forced, giving a frame of no length; only a negative value reads the clock. The
// clamp comes before the scale: a forced 0.5 s with the default maximum and a time scale of 2
// gives an unscaled delta of 0.5 and a scaled delta of about 0.667.
void Engine::AdvanceTime(float forcedSeconds) {
    const double nowReal = m_clock->MonotonicSeconds();
    float unscaled;
    if (forcedSeconds >= 0) {
        unscaled = forcedSeconds;
        // A forced frame moves real time by its length too, unless the clock already moved.
        if (auto* manual = dynamic_cast<ManualClock*>(m_clock.get()))
            manual->Advance(forcedSeconds);
        else
            m_manualRealtime += forcedSeconds;
    } else {
        unscaled = static_cast<float>(std::max(0.0, nowReal - m_lastRealtime));
    }
    // Read again rather than reusing nowReal: a manual clock has just moved, and the next unforced
    // frame would otherwise count that step a second time.
    m_lastRealtime = m_clock->MonotonicSeconds();
    if (m_frameCount == 0 && forcedSeconds < 0) unscaled = 0;  // first frame has no previous one
    m_unscaledDeltaTime = unscaled;
    m_deltaTime = std::min(unscaled, m_maximumDeltaTime) * m_timeScale;
    m_unscaledTime += unscaled;
    m_time += m_deltaTime;
}

void Engine::Frame(float frameSeconds) {
    if (m_inFrame) throw std::logic_error("Engine::Frame called from inside a frame");
    m_inFrame = true;
    AdvanceTime(frameSeconds);
    ++m_frameCount;
    m_input->BeginFrame();
    // Read once, so the tasks and both routine phases of this frame judge their waits against the
    // same real time.
    [[maybe_unused]] const double real = realtimeSinceStartup();
    m_tasks->Pump(real);
    m_web->Poll();
    m_scenes->Update();
    RunStarts();
    RunUpdates(false);
    m_routines->Tick(RoutinePhase::AfterUpdate, m_time, real);
    m_tweens->Update(m_deltaTime, m_unscaledDeltaTime);
    RunUpdates(true);
    m_routines->Tick(RoutinePhase::EndOfFrame, m_time, real);
    // The flush goes before the compaction, so holes left by freed components can be closed in the
    // same frame. Both run after the last walk over the lists, since compaction moves entries.
    FlushDestroyed();
    CompactUpdateLists();
    m_input->EndFrame();
    // What the background writer met (a failed save, a recovery) reaches the log on this thread.
    if (m_preferences) m_preferences->Poll();
    m_inFrame = false;
}

void Engine::Frames(int count, float frameSeconds) {
    for (int i = 0; i < count; ++i) Frame(frameSeconds);
}

// The size is read again on each turn because a Start may append to the queue. The slot number is
// reset before the checks, so a component that was disabled while waiting is dropped here and can
// be queued again when it is next enabled.
void Engine::RunStarts() {
    for (size_t i = 0; i < m_startQueue.size(); ++i) {
        Component* c = m_startQueue[i];
        if (!c) continue;
        c->m_startIndex = -1;
        if (c->m_started || !c->m_callbacksEnabled || !c->IsAlive()) continue;
        c->m_started = true;
        // Turns its list entries on before Start runs, so the update pass of this same frame
        // already calls it.
        RefreshListing(c);
        c->Start();
    }
    m_startQueue.clear();
}

int& Engine::IndexIn(Component* component, bool late) {
    return late ? component->m_lateUpdateIndex : component->m_updateIndex;
}

void Engine::RunUpdates(bool late) {
    // Components listed during this pass wait for the next frame (they have not started).
    PhaseList& list = late ? m_lateUpdates : m_updates;
    // Each entry is read only when the walk reaches it, so a component switched off or unlisted by
    // an earlier one is skipped in this very pass. A hole has runs false, so its null component is
    // never followed.
    const size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i) {
        const PhaseEntry entry = list.items[i];  // a copy: the list may grow during the call
        if (!entry.runs) continue;
        if (late)
            entry.component->LateUpdate();
        else
            entry.component->Update();
    }
}

// A component is assumed to have both methods until a base version has run and cleared the flag,
// so a new one joins both lists. One that is already listed keeps its place, and one that has not
// started is entered with runs false.
void Engine::ListForUpdate(Component* component) {
    for (const bool late : {false, true}) {
        if (!(late ? component->m_hasLateUpdate : component->m_hasUpdate)) continue;
        int& index = IndexIn(component, late);
        if (index >= 0) continue;
        PhaseList& list = late ? m_lateUpdates : m_updates;
        index = static_cast<int>(list.items.size());
        list.items.push_back({component, component->m_started && component->m_updatesActive});
    }
}

void Engine::RefreshListing(Component* component) {
    const bool runs = component->m_started && component->m_updatesActive;
    if (component->m_updateIndex >= 0)
        m_updates.items[static_cast<size_t>(component->m_updateIndex)].runs = runs;
    if (component->m_lateUpdateIndex >= 0)
        m_lateUpdates.items[static_cast<size_t>(component->m_lateUpdateIndex)].runs = runs;
}

// Blanks the entry without shifting the others, so their stored indexes stay right. A second call
// finds -1 and returns, which keeps the hole count exact; the list size getters subtract it.
void Engine::UnlistPhase(Component* component, bool late) {
    int& index = IndexIn(component, late);
    if (index < 0) return;
    PhaseList& list = late ? m_lateUpdates : m_updates;
    list.items[static_cast<size_t>(index)] = {};
    index = -1;
    ++list.holes;
}

void Engine::UnlistForUpdate(Component* component) {
    // A component freed before its Start must not stay queued: the queue holds raw pointers.
    if (component->m_startIndex >= 0) {
        m_startQueue[static_cast<size_t>(component->m_startIndex)] = nullptr;
        component->m_startIndex = -1;
    }
    UnlistPhase(component, false);
    UnlistPhase(component, true);
}

void Engine::CompactUpdateLists() {
    for (const bool late : {false, true}) {
        PhaseList& list = late ? m_lateUpdates : m_updates;
        // Holes are skipped by the passes, so they may wait: closing them rewrites the index of
        // every component after the first, and a city frees something most frames.
        if (list.holes == 0 || list.holes * kHolesPerCompaction < list.items.size()) continue;
        // There is at least one hole here, so the search for the first one ends inside the list.
        // With A, hole, B, hole, C it stops at 1; B then moves to 1, C to 2, and the list is cut
        // to 3, in unchanged order.
        size_t out = 0;
        while (list.items[out].component) ++out;  // the first hole; nothing before it moves
        for (size_t i = out; i < list.items.size(); ++i) {
            const PhaseEntry entry = list.items[i];
            if (!entry.component) continue;
            IndexIn(entry.component, late) = static_cast<int>(out);
            list.items[out++] = entry;
        }
        list.items.resize(out);
        list.holes = 0;
    }
}

// A component already waiting keeps its place, so it cannot be queued twice.
void Engine::QueueStart(Component* component) {
    if (component->m_startIndex >= 0) return;
    component->m_startIndex = static_cast<int>(m_startQueue.size());
    m_startQueue.push_back(component);
}

// The id is stored beside the pointer because the object may be freed before its turn; the id can
// be looked up without touching its memory.
void Engine::QueueDestroy(Object* object) {
    m_destroyQueue.emplace_back(object, object->Id());
}

void Engine::Adopt(std::unique_ptr<GameObject> object) {
    object->m_ownedIndex = m_ownedObjects.size();
    m_ownedObjects.push_back(std::move(object));
}

// Removes in constant time by moving the last object into the gap, so the list keeps no order.
// Releasing index 1 of 4 puts the object from index 3 at 1 and updates its stored index. When the
// object is itself the last, that step must be skipped, as its slot is already null.
std::unique_ptr<GameObject> Engine::Release(GameObject* object) {
    const size_t index = object->m_ownedIndex;
    std::unique_ptr<GameObject> owned = std::move(m_ownedObjects[index]);
    if (index + 1 != m_ownedObjects.size()) {
        m_ownedObjects[index] = std::move(m_ownedObjects.back());
        m_ownedObjects[index]->m_ownedIndex = index;
    }
    m_ownedObjects.pop_back();
    return owned;
}

void Engine::FlushDestroyed() {
    ObjectTable& table = ObjectTable::Instance();
    // Teardown callbacks may destroy more; the queue grows while we walk it. An entry whose slot
    // was already freed (a child torn down with its parent) is skipped.
    while (!m_destroyQueue.empty()) {
        // Swapped so that callbacks queue into the other vector while this one is walked; the
        // outer loop then takes what they added. The slot check has to precede dynamic_cast, which
        // would read freed memory.
        m_destroyScratch.swap(m_destroyQueue);
        for (const auto& [object, id] : m_destroyScratch) {
            if (!table.IsAllocated(id)) continue;
            if (auto* go = dynamic_cast<GameObject*>(object))
                DestroyTree(go);
            else if (auto* c = dynamic_cast<Component*>(object))
                DestroyComponent(c);
        }
        m_destroyScratch.clear();
    }
}

void Engine::DestroyTree(GameObject* go) {
    go->OnTeardown();
    if (!ObjectTable::Instance().IsAllocated(go->Id())) return;
    go->m_transform->DetachFromParentList();
    go->m_transform->m_parent = nullptr;
    go->m_transform->WorldChanged();
    // Free children first; each one's destructor frees its components' slots. The list's buffer
    // is kept for the next tree (taken out while in use, should a destructor get here again).
    std::vector<GameObject*> subtree = std::move(m_subtreeScratch);
    subtree.clear();
    subtree.push_back(go);
    // Lists parents before their children, so the backward walk below frees children first. A root
    // with children A and B, and C under A, is listed root, A, B, C and freed C, B, A, root.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* child : subtree[i]->m_transform->children()) subtree.push_back(&child->gameObject());
    for (size_t i = subtree.size(); i-- > 0;) {
        // The per-frame lists and the start queue hold raw pointers, so components leave them
        // before their memory goes.
        for (auto& c : subtree[i]->m_components) UnlistForUpdate(c.get());
        Release(subtree[i]).reset();
    }
    subtree.clear();
    if (subtree.capacity() > m_subtreeScratch.capacity()) m_subtreeScratch = std::move(subtree);
}

// Handles a component destroyed on its own while its object lives on. OnDestroy is called only if
// Awake was reached, and the flag is cleared first so that a nested teardown cannot call it again.
// The erase frees the component, so nothing may use it afterwards.
void Engine::DestroyComponent(Component* c) {
    c->Deactivate();
    if (c->m_awoken) {
        c->m_awoken = false;
        c->OnDestroy();
    }
    UnlistForUpdate(c);
    auto& list = c->m_gameObject->m_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

// Walks by index and reads the sizes again, because a visit may add objects or components; those
// appended are reached by the same walk.
void Engine::ForEachLiveComponent(const std::function<void(Component&)>& visit) {
    for (size_t i = 0; i < m_ownedObjects.size(); ++i) {
        GameObject* go = m_ownedObjects[i].get();
        if (!go->IsAlive()) continue;
        for (size_t k = 0; k < go->m_components.size(); ++k) {
            Component* c = go->m_components[k].get();
            if (c->IsAlive() && c->m_awoken) visit(*c);
        }
    }
}

// The flag changes before the callbacks, so they see the new state from isPaused(). Repeating the
// current state calls nobody.
void Engine::SetPaused(bool paused) {
    if (m_paused == paused) return;
    m_paused = paused;
    ForEachLiveComponent([&](Component& c) {
        if (c.isActiveAndEnabled()) c.OnApplicationPause(paused);
    });
}

// One way: m_quitting is never reset, so the quit callbacks go out at most once. RequestQuit only
// sets a separate flag and does not come here.
void Engine::Quit() {
    if (m_quitting) return;
    m_quitting = true;
    ForEachLiveComponent([](Component& c) {
        if (c.isActiveAndEnabled()) c.OnApplicationQuit();
    });
}

void Engine::AddBeforeSceneLoad(std::function<void()> callback) {
    m_beforeSceneLoad.push_back(std::move(callback));
}

// Marked done before the callbacks run, so one that calls this again returns at once.
void Engine::RunBeforeSceneLoad() {
    if (m_beforeSceneLoadDone) return;
    m_beforeSceneLoadDone = true;
    for (auto& callback : m_beforeSceneLoad) callback();
}

}  // namespace engine
