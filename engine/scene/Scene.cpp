/*
 * Keeps a scene's root objects in order as plain pointers; AddRoot ignores an object already
 * listed.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

void Scene::AddRoot(GameObject* object) {
    if (std::find(m_roots.begin(), m_roots.end(), object) == m_roots.end()) m_roots.push_back(object);
}

void Scene::RemoveRoot(GameObject* object) {
    m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), object), m_roots.end());
}

int Scene::RootIndexOf(const GameObject* object) const {
    auto it = std::find(m_roots.begin(), m_roots.end(), object);
    return it == m_roots.end() ? 0 : static_cast<int>(it - m_roots.begin());
}

// The index counts places after the removal: with A, B, C, moving A to 2 gives B, C, A.
void Scene::MoveRoot(GameObject* object, int index) {
    RemoveRoot(object);
    const int at = std::clamp(index, 0, static_cast<int>(m_roots.size()));
    m_roots.insert(m_roots.begin() + at, object);
}

}  // namespace engine
