#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
//
// The world position, rotation and scale are kept once computed, until this transform or one
// above it changes (then the whole subtree forgets them): a standing city is never walked up the
// chain per frame. They are computed exactly as without the cache, so results do not change.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;

class Transform final : public Component {
public:
    // Local pose, relative to the parent (or the world for a root).
    const Vec3& localPosition() const { return m_localPosition; }
    const Quat& localRotation() const { return m_localRotation; }
    const Vec3& localScale() const { return m_localScale; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return EulerDegreesFromQuat(m_localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEulerDegrees(degrees)); }

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    // Moves on whenever the world pose may have changed (this transform's or an ancestor's change,
    // a new parent): a value derived from the world pose stays valid while this one holds.
    uint32_t worldVersion() const { return m_worldVersion; }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return EulerDegreesFromQuat(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEulerDegrees(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const;  // +z
    Vec3 right() const;    // +x
    Vec3 up() const;       // +y

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

    // Hierarchy.
    Transform* parent() const { return m_parent; }
    // Re-parents; null makes it a root of its scene. With worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    Transform* root();
    // Direct child by name, or a path "a/b/c" of names.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    friend class SceneBuilderWork;
    void DetachFromParentList();
    // This transform and everything below it forget their world pose.
    void WorldChanged();

    enum : uint8_t { kPositionKept = 1, kRotationKept = 2, kScaleKept = 4 };

    Vec3 m_localPosition{0};
    Quat m_localRotation{1, 0, 0, 0};
    Vec3 m_localScale{1};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    mutable Vec3 m_worldPosition{0};
    mutable Quat m_worldRotation{1, 0, 0, 0};
    mutable Vec3 m_worldScale{1};
    mutable uint8_t m_kept = 0;
    uint32_t m_worldVersion = 1;
};

}  // namespace engine

namespace engine {

// Hierarchy searches of GameObject; defined here, where Transform is complete.
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : m_transform->children())
        if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    GetComponents<T>(out);
    for (Transform* child : m_transform->children())
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = m_transform; t; t = t->parent())
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
}

}  // namespace engine
