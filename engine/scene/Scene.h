#pragma once
// A loaded scene: a named list of root objects. Scenes are owned by the SceneManager.
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene(int handle, std::string name, std::string path, bool persistentSet = false)
        : m_handle(handle),
          m_name(std::move(name)),
          m_path(std::move(path)),
          m_persistentSet(persistentSet) {}

    int handle() const { return m_handle; }
    const std::string& name() const { return m_name; }
    // The content path the scene was read from (empty for scenes made in code).
    const std::string& path() const { return m_path; }
    bool isLoaded() const { return m_loaded; }
    // Bad parts met reading the scene's file and what it references (0 when it read cleanly).
    int loadErrors() const { return m_loadErrors; }
    // The set of objects kept across single loads; it is not one of the loaded scenes.
    bool isPersistentSet() const { return m_persistentSet; }

    int rootCount() const { return static_cast<int>(m_roots.size()); }
    const std::vector<GameObject*>& GetRootGameObjects() const { return m_roots; }

private:
    friend class SceneManager;
    friend class Transform;
    friend class GameObject;
    friend class SceneBuilderWork;
    void AddRoot(GameObject* object);
    void RemoveRoot(GameObject* object);
    int RootIndexOf(const GameObject* object) const;
    void MoveRoot(GameObject* object, int index);

    int m_handle;
    std::string m_name;
    std::string m_path;
    bool m_persistentSet;
    bool m_loaded = false;
    int m_loadErrors = 0;
    std::vector<GameObject*> m_roots;
};

}  // namespace engine
