#pragma once
// A named node of a scene: an active flag, a transform and a list of components.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

class GameObject final : public Object {
public:
    // Creates an active root object in the active scene (or the persistent set when no scene is loaded).
    static GameObject* Create(std::string name = "GameObject");
    // Finds an active object by name among the loaded scenes and the persistent set.
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    Transform& transform() const { return *m_transform; }
    Scene* scene() const { return m_scene; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    // The first live component of type T (or derived from it), or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* typed = As<T>(c.get()); typed && c->IsAlive()) return typed;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components)
            if (auto* typed = As<T>(c.get()); typed && c->IsAlive()) out.push_back(typed);
    }
    // Searches this object and its children, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Keeps the object (and its children) across single scene loads.
    static void DontDestroyOnLoad(GameObject* object);
    bool isPersistent() const;

private:
    // dynamic_cast<T*>, answered by comparing the dynamic type when nothing can derive from T: a
    // failed dynamic_cast walks the whole class chain, and the searches above try every component.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }

    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class Scene;
    friend class SceneBuilder;
    friend class SceneBuilderWork;

    // componentCapacity: how many components the object will hold (its list is sized once).
    explicit GameObject(std::string name, size_t componentCapacity = 1);
    void Attach(std::unique_ptr<Component> component);
    void MarkDestroyed() override;
    void OnTeardown() override;
    void UpdateActiveInHierarchy(bool parentActive);
    void SetScene(Scene* scene);

    std::vector<std::unique_ptr<Component>> m_components;
    Transform* m_transform = nullptr;
    Scene* m_scene = nullptr;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    // While false (objects being built from data), components are attached without lifecycle calls.
    bool m_lifecycleLive = true;
    size_t m_ownedIndex = 0;  // slot in the engine's list of owned objects
};

}  // namespace engine

#include "engine/core/Transform.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}

}  // namespace engine
