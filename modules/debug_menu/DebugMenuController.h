#pragma once
// The overlay: an always-visible button that opens the menu, an optional full-screen backdrop that
// closes it, and the root section with one sub-section per page, pages in byte-wise order of their
// names. The menu is built once, when the overlay comes to life, and starts closed.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

namespace UDM {

class ADebugMenu;
class DefaultContainer;
class DefaultContainerRegistry;
class MenuSection;

class DebugMenuController final : public engine::Component {
public:
    DebugMenuController();
    ~DebugMenuController() override;

    // Instantiates the menu template at `templatePath` and keeps it across scene changes; null
    // (with a log line) when the template gives no controller.
    static DebugMenuController* CreateFromTemplate(const std::string& templatePath);
    // Closes every open menu.
    static void HideAll();
    // Every live menu, in the order they came to life.
    static const std::vector<DebugMenuController*>& all();

    void OnDebugButtonPressed();
    void SetDebugMenuShown(bool shown);
    bool IsDebugMenuShown() const;
    engine::Button* DebugButton() const;
    // Anchor-min y, anchor-max y and pivot y of the open button; x is kept.
    void SetDebugButtonVerticalAnchor(float v);

    // The pages, sorted; a page whose name repeats another's, or whose section failed, is not here.
    const std::vector<std::unique_ptr<ADebugMenu>>& pages() const { return m_menus; }
    MenuSection* rootSection() const;

    static void Reflect(engine::TypeBuilder<DebugMenuController>& t);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void CreateMenu();

    engine::Ref<engine::RectTransform> m_container;
    engine::AssetRef<DefaultContainerRegistry> m_registry;
    engine::Ref<engine::Button> m_debugButton;
    engine::Ref<engine::GameObject> m_background;
    engine::Ref<MenuSection> m_selectionSection;
    std::vector<std::unique_ptr<ADebugMenu>> m_menus;
    std::unique_ptr<DefaultContainer> m_rootContainer;
    int m_buttonListener = 0;
    int m_backgroundListener = 0;
};

}  // namespace UDM
