#pragma once
// The button widget: a title (fixed, or polled from a getter every frame) and a click action,
// after which the menu closes when asked to.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "modules/debug_menu/IButton.h"

namespace engine {
template <class T>
class TypeBuilder;
class Button;
class Text;
}  // namespace engine

namespace UDM::UI {

class DefaultButton final : public engine::Component, public IButton {
public:
    IButton& SetTitle(std::string title) override;
    IButton& SetTitle(std::function<std::optional<std::string>()> titleGetter) override;
    IButton& OnClick(std::function<void()> action) override;
    IButton& HideMenuOnClick() override;

    // What closes the menu; the container that made the button sets it.
    void SetCloseDebugMenu(std::function<void()> close) { m_onCloseDebugMenu = std::move(close); }
    // What a tap does: the action, then the menu closes if asked.
    void Click();

    const std::string& title() const { return m_title; }
    // The text on screen now.
    std::string shownTitle() const;
    engine::Button* button() const;

    static void Reflect(engine::TypeBuilder<DefaultButton>& t);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowTitle();

    engine::Ref<engine::Text> m_titleText;
    engine::Ref<engine::Button> m_button;
    std::string m_title;
    std::function<std::optional<std::string>()> m_titleGetter;
    std::function<void()> m_onClick;
    std::function<void()> m_onCloseDebugMenu;
    bool m_closeDebugMenu = false;
    int m_listener = 0;
};

}  // namespace UDM::UI
