#pragma once
// Tells a section's page when the section shows and hides, and runs its Update every frame while
// it shows: on showing OnEnable then OnEnabledChanged(true); on hiding OnEnabledChanged(false)
// then OnDisable. A section without a page does nothing.
#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace UDM {

class ADebugMenu;

class MenuSectionContentCallbacks final : public engine::Component {
public:
    ADebugMenu* debugMenu = nullptr;

    static void Reflect(engine::TypeBuilder<MenuSectionContentCallbacks>& t);

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    // The page whose OnEnable ran, so it gets exactly one OnDisable for it.
    ADebugMenu* m_enabledPage = nullptr;
    bool m_updateFailed = false;
};

}  // namespace UDM
