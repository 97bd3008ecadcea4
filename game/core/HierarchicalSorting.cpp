/*
 * Orders scene objects by turning each into a path of integers and comparing two paths entry by
 * entry. The overloads for game objects and components reduce their arguments to transforms, so a
 * single Compare holds the ordering rules. A Comparer overwrites its two path buffers while
 * comparing, so one instance must not be used by two threads at once.
 */
#include "game/core/HierarchicalSorting.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"

namespace Game {

namespace {

// Deep enough for every hierarchy the game builds; deeper ones grow the stacks once.
constexpr size_t kReservedDepth = 32;

int SceneIndexOf(const engine::GameObject& gameObject) {
    const engine::Scene* scene = gameObject.scene();
    // With no scene or no engine the index is -1, which sorts ahead of index 0.
    if (!scene || !engine::Engine::Exists()) return -1;
    return engine::Engine::Get().scenes().IndexOfLoaded(scene);
}

}  // namespace

void HierarchicalSorting::BuildPath(const engine::Transform* transform, PathStack& path) {
    if (!engine::IsAlive(transform)) throw std::invalid_argument("transform: null or destroyed");
    path.clear();
    // Walks from the object up to its root: child 2 of root 1 in scene 0 gives {2, 1, 0}, compared
    // from the back as 0, 1, 2.
    for (const engine::Transform* node = transform; node; node = node->parent())
        path.push_back(node->GetSiblingIndex());
    path.push_back(SceneIndexOf(transform->gameObject()));
}

const engine::Transform* HierarchicalSorting::TransformOf(const engine::Transform* transform) {
    return engine::IsAlive(transform) ? transform : nullptr;
}

const engine::Transform* HierarchicalSorting::TransformOf(const engine::GameObject* gameObject) {
    return engine::IsAlive(gameObject) ? &gameObject->transform() : nullptr;
}

const engine::Transform* HierarchicalSorting::TransformOf(const engine::Component* component) {
    return engine::IsAlive(component) ? &component->transform() : nullptr;
}

HierarchicalSorting::Comparer::Comparer() {
    // 32 entries hold the scene index and 31 hierarchy levels.
    m_x.reserve(kReservedDepth);
    m_y.reserve(kReservedDepth);
}

int HierarchicalSorting::Comparer::Compare(const engine::Transform* x, const engine::Transform* y) {
    // A destroyed transform orders like a null one, so a sort never throws halfway.
    x = TransformOf(x);
    y = TransformOf(y);
    if (!x && !y) return 0;
    if (!x) return -1;
    if (!y) return 1;
    if (x == y) return 0;
    BuildPath(x, m_x);
    BuildPath(y, m_y);
    // Both stacks are read from the top (the back) down.
    auto ix = m_x.rbegin();
    auto iy = m_y.rbegin();
    for (; ix != m_x.rend(); ++ix, ++iy) {
        // y ran out with all entries equal so far, so y is an ancestor of x and goes first: {2, 1,
        // 0} against {1, 0} gives 1.
        if (iy == m_y.rend()) return 1;
        if (*ix != *iy) return *ix < *iy ? -1 : 1;
    }
    // Entries left in y make x the ancestor; otherwise the paths are identical.
    return iy == m_y.rend() ? 0 : -1;
}

int HierarchicalSorting::Comparer::Compare(const engine::GameObject* x, const engine::GameObject* y) {
    return Compare(TransformOf(x), TransformOf(y));
}

int HierarchicalSorting::Comparer::Compare(const engine::Component* x, const engine::Component* y) {
    return Compare(TransformOf(x), TransformOf(y));
}

int HierarchicalSorting::Compare(const engine::Transform* x, const engine::Transform* y) {
    // Each call reserves two new buffers; for repeated comparisons keep one Comparer instead.
    Comparer comparer;
    return comparer.Compare(x, y);
}

int HierarchicalSorting::Compare(const engine::GameObject* x, const engine::GameObject* y) {
    Comparer comparer;
    return comparer.Compare(x, y);
}

int HierarchicalSorting::Compare(const engine::Component* x, const engine::Component* y) {
    Comparer comparer;
    return comparer.Compare(x, y);
}

}  // namespace Game
