#pragma once
// What a page may set on a button it asked for; every call returns the same button.
#include <functional>
#include <optional>
#include <string>

namespace UDM {

class IButton {
public:
    virtual ~IButton() = default;
    virtual IButton& SetTitle(std::string title) = 0;
    // Polled every frame; nothing (an empty optional) shows the fixed title.
    virtual IButton& SetTitle(std::function<std::optional<std::string>()> titleGetter) = 0;
    virtual IButton& OnClick(std::function<void()> action) = 0;
    // A click closes the menu after its action.
    virtual IButton& HideMenuOnClick() = 0;
};

}  // namespace UDM
