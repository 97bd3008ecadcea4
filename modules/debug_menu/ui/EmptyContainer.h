#pragma once
// A block that holds other widgets: they go under `content` (the block itself when unset).
#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
class Transform;
}  // namespace engine

namespace UDM::UI {

class EmptyContainer : public engine::Component {
public:
    engine::Transform& contentTransform() const;

    static void Reflect(engine::TypeBuilder<EmptyContainer>& t);

protected:
    engine::Ref<engine::Transform> content;
};

}  // namespace UDM::UI
