/*
 * Keeps the list of loaded scenes, tracks which one is active, and moves scenes from file to
 * running state. A load has two halves: ReadScene builds the objects asleep, then Integrate
 * registers the scene, wakes its roots and tells the listeners. LoadScene does both at once, while
 * LoadSceneAsync and UnloadSceneAsync only queue work that Update carries out. ReadAhead can parse
 * one file on a worker thread beforehand, and ReadScene picks up the result if the path matches.
 * Handlers and callbacks may call back into the manager, so lists are copied or moved out before
 * they are walked.
 */
#include "engine/scene/SceneManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/LargeDocument.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

// A callback added after completion runs at once, so a caller can register without checking
// whether the operation has already finished.
void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (m_done)
        callback(*this);
    else
        m_completed.push_back(std::move(callback));
}

void AsyncOperation::Finish() {
    // Set before the callbacks run, so one that calls OnCompleted again gets an immediate call and
    // does not touch the list being walked.
    m_done = true;
    m_progress = 1.0f;
    auto callbacks = std::move(m_completed);
    for (auto& callback : callbacks) callback(*this);
}

SceneManager::SceneManager() {
    // The persistent scene is owned apart and never enters m_loaded, so a Single load, which
    // unloads what is in m_loaded, leaves its objects alone.
    m_persistent = std::make_unique<Scene>(0, "DontDestroyOnLoad", "", true);
    m_persistent->m_loaded = true;
    // Like any engine, there is always a scene to put new objects in.
    Scene* initial = CreateScene("Untitled");
    m_active = initial;
}

struct SceneManager::ReadAheadWork {
    std::string relativePath;
    std::thread worker;
    // Filled by the worker.
    std::optional<std::string> text;
    Json document;

    void Wait() {
        if (worker.joinable()) worker.join();
    }
    ~ReadAheadWork() {
        // The worker writes text and document without a lock, so it must be joined before either
        // is read here.
        Wait();
        // A document no load took: a big one is freed by the document releaser.
        if (!document.is_null()) LargeDocument::Release(document, text ? text->size() : 0);
    }
};

SceneManager::~SceneManager() {
    // Must come first: dropping the read-ahead joins its worker and may hand one more document to
    // the releaser that the next line finishes.
    m_readAhead.reset();
    LargeDocument::FinishReleases();
}

void SceneManager::ReadAhead(const std::string& nameOrPath) {
    // There is one slot: a new request waits for the previous worker and discards its result.
    m_readAhead.reset();
    const std::string relative = ScenePathFor(nameOrPath);
    const std::optional<std::string> full = Engine::Get().resources().Resolve(relative);
    if (!full) return;
    auto work = std::make_unique<ReadAheadWork>();
    work->relativePath = relative;
    // The worker keeps this raw pointer. The object stays at the same heap address when the
    // unique_ptr moves into m_readAhead and later out of it.
    ReadAheadWork* out = work.get();
    try {
        work->worker = std::thread([out, file = *full] {
            out->text = ResourceCache::ReadFile(file);
            if (out->text) out->document = LargeDocument::Parse(*out->text);
        });
    } catch (const std::system_error&) {
        return;  // no thread: the load reads the file itself
    }
    m_readAhead = std::move(work);
}

// Empties the slot whatever the outcome. A result for another path or an unreadable file is
// dropped, and the null return makes ReadScene read the file itself.
std::unique_ptr<SceneManager::ReadAheadWork> SceneManager::TakeReadAhead(const std::string& relativePath) {
    std::unique_ptr<ReadAheadWork> work = std::move(m_readAhead);
    if (!work) return nullptr;
    work->Wait();
    if (work->relativePath != relativePath || !work->text) return nullptr;
    return work;
}

// "Cave" becomes "scenes/Cave.json", while "maps/Cave.json" is returned unchanged. The size test
// requires at least one character before the suffix.
std::string SceneManager::ScenePathFor(const std::string& nameOrPath) {
    if (nameOrPath.size() > 5 && nameOrPath.compare(nameOrPath.size() - 5, 5, ".json") == 0)
        return nameOrPath;
    return "scenes/" + nameOrPath + ".json";
}

// Returns null only when the path does not resolve or the file has no text. Bad JSON still gives a
// scene, with the errors counted in m_loadErrors.
std::unique_ptr<Scene> SceneManager::ReadScene(const std::string& nameOrPath) {
    const std::string relative = ScenePathFor(nameOrPath);
    ResourceCache& resources = Engine::Get().resources();
    std::optional<std::string> text;
    // A path ending in .json names a file inside the content folder, relative to it.
    if (relative == nameOrPath && !resources.Resolve(relative)) {
        Log::Error(fmt::format("[Scenes] Scene path '{}' leaves the content folder", nameOrPath));
        return nullptr;
    }
    std::unique_ptr<ReadAheadWork> ahead = TakeReadAhead(relative);
    if (ahead)
        text.swap(ahead->text);
    else
        text = resources.ReadText(relative);
    if (!text) {
        Log::Error(fmt::format("[Scenes] Scene '{}' not found ({})", nameOrPath, relative));
        return nullptr;
    }
    // The scene name is the file name without folder or suffix: "maps/Cave.json" gives "Cave".
    std::string name = nameOrPath;
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
    auto scene = std::make_unique<Scene>(m_nextHandle++, name, relative);
    if (ahead) {
        SceneBuilder::BuildFromDocument(ahead->document, text->size(), relative, scene.get(), nullptr,
                                        resources, &scene->m_loadErrors);
    } else {
        SceneBuilder::BuildFromText(*text, relative, scene.get(), nullptr, resources, &scene->m_loadErrors);
    }
    return scene;
}

void SceneManager::Integrate(std::unique_ptr<Scene> built, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        // A copy, because UnloadNow erases from m_loaded.
        const std::vector<Scene*> old = m_loaded;
        for (Scene* scene : old) UnloadNow(scene);
        Engine::Get().FlushDestroyed();
    }
    Scene* scene = built.get();
    m_scenes.push_back(std::move(built));
    // SetActiveScene refuses a scene that is not loaded, so this precedes it. The scene is also
    // active before its objects wake, so their lifecycle code already sees it as such.
    scene->m_loaded = true;
    m_loaded.push_back(scene);
    if (mode == LoadSceneMode::Single || !m_active) SetActiveScene(scene);
    // Roots wake in file order; each wakes its own tree.
    const std::vector<GameObject*> roots = scene->m_roots;
    // Code run by one waking root may destroy a later one, hence the check on each.
    for (GameObject* root : roots)
        if (root->IsAlive()) SceneBuilder::WakeUp(root);
    NotifyLoaded(*scene, mode);
}

void SceneManager::NotifyLoaded(Scene& scene, LoadSceneMode mode) {
    // Iterates over a copy so handlers can add or remove handlers. One removed during the round is
    // still called in it.
    auto handlers = m_loadedHandlers;
    for (auto& [id, handler] : handlers) handler(scene, mode);
}

Scene* SceneManager::LoadScene(const std::string& nameOrPath, LoadSceneMode mode) {
    std::unique_ptr<Scene> scene = ReadScene(nameOrPath);
    // A failed read returns before Integrate, so even a Single load leaves the current scenes in
    // place.
    if (!scene) return nullptr;
    Scene* raw = scene.get();
    Integrate(std::move(scene), mode);
    // The scene document was freed while the scene woke up.
    LargeDocument::FinishReleases();
    return raw;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& nameOrPath,
                                                             LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    // Nothing is read until Update, which leaves the caller time to add callbacks or clear
    // allowSceneActivation.
    m_pendingLoads.push_back({op, nameOrPath, mode, 0, nullptr});
    return op;
}

Scene* SceneManager::CreateScene(const std::string& name) {
    m_scenes.push_back(std::make_unique<Scene>(m_nextHandle++, name, ""));
    Scene* scene = m_scenes.back().get();
    scene->m_loaded = true;
    m_loaded.push_back(scene);
    return scene;
}

// The Scene object itself stays in m_scenes, so handlers and queued unloads can still use the
// pointer and test m_loaded.
void SceneManager::UnloadNow(Scene* scene) {
    const std::vector<GameObject*> roots = scene->m_roots;
    for (GameObject* root : roots) Object::Destroy(root);
    scene->m_roots.clear();
    scene->m_loaded = false;
    m_loaded.erase(std::remove(m_loaded.begin(), m_loaded.end(), scene), m_loaded.end());
    if (m_active == scene) {
        Scene* previous = m_active;
        // The scene has already left m_loaded, so the front is another one, the earliest loaded.
        // With A and B loaded and A active, unloading A activates B, and unloading B then leaves
        // null.
        m_active = m_loaded.empty() ? nullptr : m_loaded.front();
        auto handlers = m_activeChangedHandlers;
        for (auto& [id, handler] : handlers) handler(previous, m_active);
    }
    auto handlers = m_unloadedHandlers;
    for (auto& [id, handler] : handlers) handler(*scene);
}

bool SceneManager::UnloadScene(Scene* scene) {
    if (!scene || !scene->m_loaded || scene->m_persistentSet) return false;
    UnloadNow(scene);
    Engine::Get().FlushDestroyed();
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    op->m_scene = scene;
    if (!scene || !scene->m_loaded || scene->m_persistentSet) {
        op->m_failed = true;
        op->Finish();
        return op;
    }
    m_pendingUnloads.push_back({op, scene});
    return op;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->m_loaded || scene->m_persistentSet) return false;
    // Choosing the scene that is already active succeeds without notifying anyone.
    if (scene == m_active) return true;
    Scene* previous = m_active;
    m_active = scene;
    auto handlers = m_activeChangedHandlers;
    for (auto& [id, handler] : handlers) handler(previous, m_active);
    return true;
}

Scene* SceneManager::GetSceneAt(int index) const {
    return (index >= 0 && index < sceneCount()) ? m_loaded[static_cast<size_t>(index)] : nullptr;
}

// Names need not be unique; the earliest loaded match wins.
Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (Scene* scene : m_loaded)
        if (scene->name() == name) return scene;
    return nullptr;
}

int SceneManager::IndexOfLoaded(const Scene* scene) const {
    for (int i = sceneCount() - 1; i >= 0; --i)
        if (m_loaded[static_cast<size_t>(i)] == scene) return i;
    return -1;
}

// The three Add methods share one id counter, so RemoveHandler needs only the id to find the right
// list.
int SceneManager::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> handler) {
    m_loadedHandlers.emplace_back(m_nextHandlerId, std::move(handler));
    return m_nextHandlerId++;
}

int SceneManager::AddSceneUnloaded(std::function<void(Scene&)> handler) {
    m_unloadedHandlers.emplace_back(m_nextHandlerId, std::move(handler));
    return m_nextHandlerId++;
}

int SceneManager::AddActiveSceneChanged(std::function<void(Scene*, Scene*)> handler) {
    m_activeChangedHandlers.emplace_back(m_nextHandlerId, std::move(handler));
    return m_nextHandlerId++;
}

void SceneManager::RemoveHandler(int id) {
    auto drop = [id](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& h) { return h.first == id; }),
                   list.end());
    };
    drop(m_loadedHandlers);
    drop(m_unloadedHandlers);
    drop(m_activeChangedHandlers);
}

void SceneManager::Update() {
    // Loads are read on the first update after the request and activate once allowed, in order:
    // a load waiting for permission holds back the ones behind it.
    while (!m_pendingLoads.empty()) {
        PendingLoad& load = m_pendingLoads.front();
        // The file is read once. A built load waiting for permission skips this block on later
        // updates, with its progress held at 0.9.
        if (!load.built && load.framesWaited == 0) {
            load.framesWaited = 1;
            load.built = ReadScene(load.nameOrPath);
            if (!load.built) {
                load.op->m_failed = true;
                // load refers into the queue and dangles after the erase, so the operation is
                // copied out first.
                auto op = load.op;
                m_pendingLoads.erase(m_pendingLoads.begin());
                op->Finish();
                continue;
            }
            load.op->m_scene = load.built.get();
            load.op->m_progress = 0.9f;
        }
        // Stops the loads only; the unloads below still run in this update.
        if (!load.op->allowSceneActivation) break;
        auto op = load.op;
        std::unique_ptr<Scene> built = std::move(load.built);
        const LoadSceneMode mode = load.mode;
        // Removed before Integrate, since woken objects and handlers may queue further loads and
        // move the vector's storage.
        m_pendingLoads.erase(m_pendingLoads.begin());
        Integrate(std::move(built), mode);
        op->Finish();
    }
    LargeDocument::FinishReleases();
    // Requests made by callbacks during this pass go into the emptied member list and wait for the
    // next Update.
    auto unloads = std::move(m_pendingUnloads);
    m_pendingUnloads.clear();
    for (auto& unload : unloads) {
        // A Single load above, or a duplicate request, may have unloaded the scene already; the
        // operation still finishes.
        if (unload.scene->m_loaded) UnloadNow(unload.scene);
        Engine::Get().FlushDestroyed();
        unload.op->Finish();
    }
}

void SceneManager::DestroyAll() {
    m_readAhead.reset();
    // Shutdown: listeners may already be gone, so nobody is told.
    m_loadedHandlers.clear();
    m_unloadedHandlers.clear();
    m_activeChangedHandlers.clear();
    // Loads never integrated own objects that are still asleep; they go with the rest.
    for (auto& load : m_pendingLoads)
        if (load.built)
            for (GameObject* root : load.built->m_roots) Object::Destroy(root);
    m_pendingLoads.clear();
    const std::vector<Scene*> loaded = m_loaded;
    for (Scene* scene : loaded) UnloadNow(scene);
    for (GameObject* root : std::vector<GameObject*>(m_persistent->m_roots)) Object::Destroy(root);
    m_persistent->m_roots.clear();
}

}  // namespace engine
