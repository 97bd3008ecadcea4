/*
 * Derives a node's world pose from its local position, rotation and scale by walking up the
 * parents. Each derived part is stored with its own bit in m_kept, and a local change or a new
 * parent clears those bits for the whole subtree through WorldChanged. World setters convert their
 * argument into the parent's space and go through the local setters, so they invalidate the same
 * way. A node without a parent is ordered by the scene's root list instead of a child list.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Bit for bit: writing the same value again (a tween at rest) keeps the cache, while -0 for 0
// still counts as a change.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// Visits the whole subtree even where nothing is kept, because m_worldVersion of each descendant
// has to move as well.
void Transform::WorldChanged() {
    m_kept = 0;
    ++m_worldVersion;
    for (Transform* child : m_children) child->WorldChanged();
}

void Transform::SetLocalPosition(const Vec3& p) {
    if (SameBits(p, m_localPosition)) return;
    m_localPosition = p;
    WorldChanged();
}
void Transform::SetLocalRotation(const Quat& q) {
    const Quat normalized = glm::normalize(q);
    if (SameBits(normalized, m_localRotation)) return;
    m_localRotation = normalized;
    WorldChanged();
}
void Transform::SetLocalScale(const Vec3& s) {
    if (SameBits(s, m_localScale)) return;
    m_localScale = s;
    WorldChanged();
}

Vec3 Transform::position() const {
    if (!(m_kept & kPositionKept)) {
        m_worldPosition = m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
        m_kept |= kPositionKept;
    }
    return m_worldPosition;
}

Quat Transform::rotation() const {
    if (!(m_kept & kRotationKept)) {
        m_worldRotation = m_parent ? m_parent->rotation() * m_localRotation : m_localRotation;
        m_kept |= kRotationKept;
    }
    return m_worldRotation;
}

// Multiplies per axis and ignores the rotations in between, so it is only approximate for a
// rotated child of an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    if (!(m_kept & kScaleKept)) {
        m_worldScale = m_parent ? m_parent->lossyScale() * m_localScale : m_localScale;
        m_kept |= kScaleKept;
    }
    return m_worldScale;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::forward() const {
    return rotation() * Vec3(0, 0, 1);
}
Vec3 Transform::right() const {
    return rotation() * Vec3(1, 0, 0);
}
Vec3 Transform::up() const {
    return rotation() * Vec3(0, 1, 0);
}

// Scales, rotates, moves, then hands the result to the parent. With position (10,0,0), scale 2 and
// no rotation, local (2,0,0) becomes (14,0,0).
Vec3 Transform::TransformPoint(const Vec3& local) const {
    const Vec3 inParent = m_localPosition + m_localRotation * (m_localScale * local);
    return m_parent ? m_parent->TransformPoint(inParent) : inParent;
}

// The recursion comes first, so the steps are undone from the root down, in the reverse order of
// TransformPoint. An axis of zero scale cannot be undone and gives 0 instead of a division by
// zero.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const Vec3 inParent = m_parent ? m_parent->InverseTransformPoint(world) : world;
    Vec3 local = glm::inverse(m_localRotation) * (inParent - m_localPosition);
    for (int i = 0; i < 3; ++i) local[i] = m_localScale[i] != 0 ? local[i] / m_localScale[i] : 0.0f;
    return local;
}

Vec3 Transform::TransformDirection(const Vec3& local) const {
    return rotation() * local;
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    const Vec3 dir = worldTarget - position();
    // Too close to give a direction: normalizing would divide by nearly zero, so the rotation
    // stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

Transform* Transform::GetChild(int index) const {
    return (index >= 0 && index < childCount()) ? m_children[static_cast<size_t>(index)] : nullptr;
}

// Reads m_parent to pick the list to leave, so it must run before m_parent changes.
void Transform::DetachFromParentList() {
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else if (Scene* scene = gameObject().scene()) {
        scene->RemoveRoot(&gameObject());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    for (Transform* t = parent; t; t = t->m_parent)
        if (t == this) return;  // would make a cycle
    // Taken before the detach, while m_parent still leads up the old chain.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    DetachFromParentList();
    m_parent = parent;
    GameObject& go = gameObject();
    if (parent) {
        parent->m_children.push_back(this);
        if (parent->gameObject().scene() != go.scene()) go.SetScene(parent->gameObject().scene());
    } else if (Scene* scene = go.scene()) {
        scene->AddRoot(&go);
    }
    // Needed although the setters below call it too: they return early when the local value comes
    // out the same, and the new parent may still have changed the world pose.
    WorldChanged();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 2 under a parent of scale 4 gives local scale 0.5.
        const Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1);
        Vec3 scale;
        for (int i = 0; i < 3; ++i) scale[i] = parentScale[i] != 0 ? worldScale[i] / parentScale[i] : 0.0f;
        SetLocalScale(scale);
    }
    go.UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (m_parent) {
        list = &m_parent->m_children;
    } else if (Scene* scene = gameObject().scene()) {
        return scene->RootIndexOf(&gameObject());
    } else {
        return 0;
    }
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) {
        if (Scene* scene = gameObject().scene()) scene->MoveRoot(&gameObject(), index);
        return;
    }
    auto& siblings = m_parent->m_children;
    // Taken out first, so the index counts the list without this node: in A, B, C, moving A to 1
    // gives B, A, C. A larger index, such as the one from SetAsLastSibling, is clamped to the end.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

// Takes one name per round: "a/b" looks for child a, then for b below it. The first child with a
// matching name wins, with no return to a later namesake. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->m_children)
            if (child->gameObject().name() == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

}  // namespace engine
