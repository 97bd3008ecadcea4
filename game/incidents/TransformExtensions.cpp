/*
 * Grows a box over the active meshes of a hierarchy, depth first, and returns the middle of its
 * top face.
 */
#include "game/incidents/TransformExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/MeshShape.h"

namespace Game {

namespace {

void Encapsulate(const engine::Transform& node, const engine::Transform* skip, engine::Bounds& box) {
    if (&node == skip) return;
    const engine::GameObject& go = node.gameObject();
    // An inactive object ends the walk here, so its children are not visited either.
    if (!go.activeInHierarchy()) return;
    for (const auto& component : go.components())
        if (const auto* shape = dynamic_cast<const engine::MeshShape*>(component.get());
            shape && shape->isActiveAndEnabled())
            box.Encapsulate(shape->worldBounds());
    for (const engine::Transform* child : node.children()) Encapsulate(*child, skip, box);
}

}  // namespace

engine::Vec3 TransformExtensions::GetTopPointOfBoundingBoxMesh(const engine::Transform& t) {
    return GetTopPointOfBoundingBoxMesh(t, nullptr);
}

engine::Vec3 TransformExtensions::GetTopPointOfBoundingBoxMesh(const engine::Transform& t,
                                                               const engine::Transform* skip) {
    // The box starts as a point at t, so without an active mesh the result is t's own position,
    // and meshes lying wholly below t cannot bring the top under it.
    engine::Bounds box{t.position(), engine::Vec3(0)};
    Encapsulate(t, skip, box);
    return {box.center.x, box.Max().y, box.center.z};
}

}  // namespace Game
