/*
 * Gives the transform that child widgets go under, falling back to the component's own so that
 * callers get a reference either way.
 */
#include "modules/debug_menu/ui/EmptyContainer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace UDM::UI {

void EmptyContainer::Reflect(engine::TypeBuilder<EmptyContainer>& t) {
    t.Field("content", &EmptyContainer::content);
}

engine::Transform& EmptyContainer::contentTransform() const {
    engine::Transform* c = content.Get();
    return c ? *c : transform();
}

}  // namespace UDM::UI
