#pragma once
// A block shown only while its condition holds; while hidden it takes no room in the layout.
// The block's own object stays active to keep asking; its content is what shows and hides.
#include <functional>

#include "modules/debug_menu/ui/EmptyContainer.h"

namespace engine {
class LayoutElement;
}

namespace UDM::UI {

class EmptyContainerIf final : public EmptyContainer {
public:
    std::function<bool()> condition;
    bool isShown() const { return m_isActive; }
    // Asks the condition now (also done every frame).
    void Evaluate();

    static void Reflect(engine::TypeBuilder<EmptyContainerIf>& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override { Evaluate(); }

private:
    void Apply(bool shown);

    engine::Ref<engine::LayoutElement> layoutElement;
    bool m_isActive = true;
    bool m_failed = false;
};

}  // namespace UDM::UI
