/*
 * Builds game objects, spreads their active state down the transform tree, and marks and tears
 * down whole trees. The engine owns each created object, while a scene or the persistent set lists
 * the roots. Activity flows from parent to child through UpdateActiveInHierarchy, which activates
 * or deactivates components as it goes. Destruction starts in MarkDestroyed, which kills the tree
 * at once and queues its top; the engine later calls OnTeardown for the callbacks and then frees
 * the memory.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/ObjectTable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

// The transform is made here and is the first component. Its links are set by hand, its own
// transform pointer leading to itself, so transform() works on it as on other components.
GameObject::GameObject(std::string name, size_t componentCapacity) {
    SetName(std::move(name));
    m_components.reserve(componentCapacity);
    auto transform = std::unique_ptr<Transform>(new Transform());
    m_transform = transform.get();
    m_transform->m_gameObject = this;
    m_transform->Component::m_transform = m_transform;
    m_components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

// The engine takes ownership first; the raw pointer stays valid because the object itself does not
// move. Activation is last, so callbacks find the object already placed in a scene.
GameObject* GameObject::Create(std::string name) {
    Engine& engine = Engine::Get();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    engine.Adopt(std::move(owned));
    Scene* scene = engine.scenes().GetActiveScene();
    if (!scene) scene = &engine.scenes().persistentSet();
    go->m_scene = scene;
    scene->AddRoot(go);
    go->UpdateActiveInHierarchy(true);
    return go;
}

// An inactive or dead object hides everything below it. The loaded scenes are searched in order,
// then the persistent set, and the first match wins.
GameObject* GameObject::Find(std::string_view name) {
    SceneManager& scenes = Engine::Get().scenes();
    // Depth first over one tree; only active objects are found.
    struct Walk {
        static GameObject* In(GameObject* go, std::string_view name) {
            if (!go->activeInHierarchy() || !go->IsAlive()) return nullptr;
            if (go->name() == name) return go;
            for (Transform* child : go->transform().children())
                if (GameObject* found = In(&child->gameObject(), name)) return found;
            return nullptr;
        }
    };
    for (int i = 0; i < scenes.sceneCount(); ++i)
        for (GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
            if (GameObject* found = Walk::In(root, name)) return found;
    for (GameObject* root : scenes.persistentSet().GetRootGameObjects())
        if (GameObject* found = Walk::In(root, name)) return found;
    return nullptr;
}

// The back pointers are set before Activate, since Awake may already use them. On an inactive
// object the component waits until UpdateActiveInHierarchy reaches it.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->m_gameObject = this;
    raw->m_transform = m_transform;
    m_components.push_back(std::move(component));
    if (m_lifecycleLive && m_activeInHierarchy && IsAlive()) raw->Activate();
}

// Until the lifecycle is live only the object's own flag is recorded. A root has no parent and is
// treated as if under an active one.
void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    if (!m_lifecycleLive) return;
    const Transform* parent = m_transform->parent();
    UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && m_activeSelf && IsAlive();
    // No change here means none below, so the walk stops. Switching on an object under an inactive
    // parent ends at this point.
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    if (!m_lifecycleLive) return;
    // Indexes, not iterators: callbacks may add components or children.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (!c->IsAlive()) continue;
        if (now)
            c->Activate();
        else
            c->Deactivate();
        if (m_activeInHierarchy != now) return;  // a callback flipped us again; that call finished the job
    }
    const auto& children = m_transform->children();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->gameObject().UpdateActiveInHierarchy(m_activeInHierarchy);
}

// Changes only the scene pointers of the tree; the caller must move the root between the scenes'
// root lists.
void GameObject::SetScene(Scene* scene) {
    m_scene = scene;
    for (Transform* child : m_transform->children()) child->gameObject().SetScene(scene);
}

// Works on the root, so passing a child moves its whole tree. The old scene drops the root before
// SetScene overwrites the pointer to it.
void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!engine::IsAlive(object)) return;
    GameObject* root = &object->transform().root()->gameObject();
    Scene& persistent = Engine::Get().scenes().persistentSet();
    if (root->m_scene == &persistent) return;
    if (root->m_scene) root->m_scene->RemoveRoot(root);
    root->SetScene(&persistent);
    persistent.AddRoot(root);
}

bool GameObject::isPersistent() const {
    return m_scene && m_scene->isPersistentSet();
}

void GameObject::MarkDestroyed() {
    if (!IsAlive()) return;
    // Dead at once, with everything below it; the engine tears the tree down at the end of the frame.
    struct Mark {
        static void Tree(GameObject* go) {
            ObjectTable::Instance().MarkDead(go->Id());
            for (auto& c : go->m_components) {
                c->m_destroyQueued = true;
                ObjectTable::Instance().MarkDead(c->Id());
                // Unlisting at once keeps a dead component from being updated later in the current
                // pass.
                if (Engine::Exists()) Engine::Get().UnlistForUpdate(c.get());
            }
            for (Transform* child : go->m_transform->children()) Tree(&child->gameObject());
        }
    };
    Mark::Tree(this);
    // Only the top is queued, as the rest of the tree is freed with it.
    if (Engine::Exists()) Engine::Get().QueueDestroy(this);
}

// Two full passes, so each OnDisable in the tree can still rely on objects whose OnDestroy has not
// run. A component that never awoke gets no OnDestroy, and clearing the flag before the call
// prevents a second one.
void GameObject::OnTeardown() {
    // Disable callbacks first (whole tree), then destroy callbacks, as a scene unload would.
    struct Tear {
        static void Disable(GameObject* go) {
            for (size_t i = 0; i < go->m_components.size(); ++i) go->m_components[i]->Deactivate();
            for (Transform* child : go->m_transform->children()) Disable(&child->gameObject());
        }
        static void Destroyed(GameObject* go) {
            for (size_t i = 0; i < go->m_components.size(); ++i) {
                Component* c = go->m_components[i].get();
                if (c->m_awoken) {
                    c->m_awoken = false;
                    c->OnDestroy();
                }
            }
            for (Transform* child : go->m_transform->children()) Destroyed(&child->gameObject());
        }
    };
    Tear::Disable(this);
    Tear::Destroyed(this);
    m_activeInHierarchy = false;
}

}  // namespace engine
