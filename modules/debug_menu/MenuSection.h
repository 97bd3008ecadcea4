#pragma once
// One section of the menu: its own widgets go under `content`, the sections opened from it under
// `subSections` (one of them open at a time).
#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
class Transform;
}  // namespace engine

namespace UDM {

class MenuSectionContentCallbacks;

class MenuSection final : public engine::Component {
public:
    engine::Transform& contentTransform() const;
    engine::Transform& subSectionsTransform() const;
    MenuSectionContentCallbacks* callbacks() const;
    // Adds the callbacks component when the template has none.
    MenuSectionContentCallbacks& RequireCallbacks();

    static void Reflect(engine::TypeBuilder<MenuSection>& t);

private:
    engine::Ref<engine::Transform> content;
    engine::Ref<engine::Transform> subSections;
    engine::Ref<MenuSectionContentCallbacks> contentCallbacks;
};

}  // namespace UDM
