#pragma once
// Per-frame hooks for widgets written in code (show-for-each, the typed labels and dropdowns): the
// start and update calls, and whatever the hooks need kept alive as long as the object.
#include <functional>
#include <memory>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace UDM::UI {

class CustomCallbacksComponent final : public engine::Component {
public:
    std::function<void()> OnStart;
    std::function<void()> OnUpdate;
    // Freed with the component.
    void Keep(std::shared_ptr<void> owned) { m_owned = std::move(owned); }

    static void Reflect(engine::TypeBuilder<CustomCallbacksComponent>& t);

protected:
    void Start() override;
    void Update() override;

private:
    std::shared_ptr<void> m_owned;
    bool m_updateFailed = false;
};

}  // namespace UDM::UI
