#pragma once
// The key/value row widget: two texts. The typed UDM::DefaultLabelWithValue<T> drives them through
// the start and update hooks.
#include <functional>
#include <memory>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
}  // namespace engine

namespace UDM::UI {

class DefaultLabelWithValue final : public engine::Component {
public:
    engine::Text* keyTextComponent() const;
    engine::Text* valueTextComponent() const;

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    void Keep(std::shared_ptr<void> owned) { m_owned = std::move(owned); }

    static void Reflect(engine::TypeBuilder<DefaultLabelWithValue>& t);

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Text> keyText;
    engine::Ref<engine::Text> valueText;
    std::shared_ptr<void> m_owned;
};

}  // namespace UDM::UI
