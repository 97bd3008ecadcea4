/*
 * Decides which transforms a section's widgets and sub-sections are parented to, using the
 * section's own transform where a reference is unset. It also finds or creates the component that
 * relays show and hide to the section's page, which plain reading through callbacks() never does,
 * so that may give null.
 */
#include "modules/debug_menu/MenuSection.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "modules/debug_menu/MenuSectionContentCallbacks.h"

namespace UDM {

void MenuSection::Reflect(engine::TypeBuilder<MenuSection>& t) {
    t.Field("content", &MenuSection::content)
        .Field("subSections", &MenuSection::subSections)
        .Field("contentCallbacks", &MenuSection::contentCallbacks);
}

engine::Transform& MenuSection::contentTransform() const {
    engine::Transform* c = content.Get();
    return c ? *c : transform();
}

engine::Transform& MenuSection::subSectionsTransform() const {
    engine::Transform* s = subSections.Get();
    return s ? *s : transform();
}

MenuSectionContentCallbacks* MenuSection::callbacks() const {
    return contentCallbacks.Get();
}

MenuSectionContentCallbacks& MenuSection::RequireCallbacks() {
    if (MenuSectionContentCallbacks* c = contentCallbacks.Get()) return *c;
    if (auto* found = GetComponent<MenuSectionContentCallbacks>()) {
        // Stored because callbacks() reads only this reference and does not search the object
        // itself.
        contentCallbacks = found;
        return *found;
    }
    auto* added = gameObject().AddComponent<MenuSectionContentCallbacks>();
    contentCallbacks = added;
    return *added;
}

}  // namespace UDM
