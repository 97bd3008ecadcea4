#pragma once
// Loads scenes from content (singly or additively, at once or asynchronously) and keeps their order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class GameObject;

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous load or unload. A load completes on a later frame, and only once
// allowSceneActivation is true; until then it holds at progress 0.9 with its objects built but asleep.
class AsyncOperation {
public:
    bool isDone() const { return m_done; }
    float progress() const { return m_progress; }
    bool allowSceneActivation = true;
    // The scene being loaded or unloaded (null while not yet read, or when reading failed).
    Scene* scene() const { return m_scene; }
    bool failed() const { return m_failed; }
    // Runs once when the operation is done (at once if it already is).
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

private:
    friend class SceneManager;
    void Finish();
    bool m_done = false;
    bool m_failed = false;
    float m_progress = 0;
    Scene* m_scene = nullptr;
    std::vector<std::function<void(AsyncOperation&)>> m_completed;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // Loads a scene by name (content/scenes/<name>.json) or by a path ending in ".json". Null on failure.
    Scene* LoadScene(const std::string& nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& nameOrPath,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    bool UnloadScene(Scene* scene);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    // An empty scene made in code, loaded additively.
    Scene* CreateScene(const std::string& name);

    Scene* GetActiveScene() const { return m_active; }
    bool SetActiveScene(Scene* scene);
    int sceneCount() const { return static_cast<int>(m_loaded.size()); }
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByName(const std::string& name) const;
    // Index among the loaded scenes (the last match), -1 when not loaded.
    int IndexOfLoaded(const Scene* scene) const;
    Scene& persistentSet() { return *m_persistent; }

    // Notifications. Handlers are kept for the life of the manager; remove them by id.
    int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> handler);
    int AddSceneUnloaded(std::function<void(Scene&)> handler);
    int AddActiveSceneChanged(std::function<void(Scene*, Scene*)> handler);
    void RemoveHandler(int id);

    // Progresses asynchronous operations; called once per frame by the engine.
    void Update();
    // Unloads every scene and destroys everything, persistent objects included (engine shutdown).
    void DestroyAll();
    // Starts reading and parsing a scene's file on a worker thread, for the load of the same name
    // or path that follows (the start-up scene, while the game sets up). It only saves time: the
    // load reports whatever is wrong with the file as it would have. Any load, DestroyAll and the
    // manager's end wait for the worker, so it never outlives them.
    void ReadAhead(const std::string& nameOrPath);

    static std::string ScenePathFor(const std::string& nameOrPath);

private:
    struct PendingLoad {
        std::shared_ptr<AsyncOperation> op;
        std::string nameOrPath;
        LoadSceneMode mode;
        int framesWaited = 0;
        std::unique_ptr<Scene> built;
    };
    struct PendingUnload {
        std::shared_ptr<AsyncOperation> op;
        Scene* scene;
    };

    struct ReadAheadWork;

    std::unique_ptr<Scene> ReadScene(const std::string& nameOrPath);
    // Waits for the read-ahead; its result when it read relativePath, else null.
    std::unique_ptr<ReadAheadWork> TakeReadAhead(const std::string& relativePath);
    void Integrate(std::unique_ptr<Scene> scene, LoadSceneMode mode);
    void UnloadNow(Scene* scene);
    void NotifyLoaded(Scene& scene, LoadSceneMode mode);

    std::vector<std::unique_ptr<Scene>> m_scenes;  // every scene ever made; unloaded ones stay, empty
    std::vector<Scene*> m_loaded;
    Scene* m_active = nullptr;
    std::unique_ptr<Scene> m_persistent;
    std::vector<PendingLoad> m_pendingLoads;
    std::vector<PendingUnload> m_pendingUnloads;
    std::unique_ptr<ReadAheadWork> m_readAhead;
    int m_nextHandle = 1;
    int m_nextHandlerId = 1;
    std::vector<std::pair<int, std::function<void(Scene&, LoadSceneMode)>>> m_loadedHandlers;
    std::vector<std::pair<int, std::function<void(Scene&)>>> m_unloadedHandlers;
    std::vector<std::pair<int, std::function<void(Scene*, Scene*)>>> m_activeChangedHandlers;
};

}  // namespace engine
