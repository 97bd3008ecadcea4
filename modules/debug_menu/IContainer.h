#pragma once
// How a page builds its controls. Every operation makes a fresh widget (or block) under the
// container's current parent and returns its fluent interface. Live values (getters) are polled
// every frame while their page is open.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/EnumNames.h"
#include "modules/debug_menu/IButton.h"
#include "modules/debug_menu/ICheckBox.h"
#include "modules/debug_menu/IDropdown.h"
#include "modules/debug_menu/IFloatSlider.h"
#include "modules/debug_menu/IIntSlider.h"
#include "modules/debug_menu/ILabel.h"
#include "modules/debug_menu/ILabelWithValue.h"
#include "modules/debug_menu/IShowForEach.h"

namespace engine {
class Transform;
}

namespace UDM {

namespace UI {
class CustomCallbacksComponent;
class DefaultDropdown;
class DefaultLabelWithValue;
class EmptyContainer;
class EmptyContainerIf;
}  // namespace UI

class ADebugMenu;
class IContainer;
template <class T>
class DefaultLabelWithValue;
template <class T>
class DefaultDropdown;
template <class T>
class DefaultShowForEach;

using BuildCallback = std::function<void(IContainer&)>;

class IContainer {
public:
    virtual ~IContainer() = default;

    virtual ILabel& Label(std::string text) = 0;
    // A key and a value ("{0}" of it, or CustomNaming); the key gets one trailing colon.
    template <class T>
    ILabelWithValue<T>& LabelValue(std::string key, T value);
    template <class T>
    ILabelWithValue<T>& LabelValue(std::string key, std::function<T()> getter);
    virtual IFloatSlider& FloatSlider(float current) = 0;
    virtual IFloatSlider& FloatSlider(std::function<float()> getter) = 0;
    virtual IIntSlider& IntSlider(int current) = 0;
    virtual IIntSlider& IntSlider(std::function<int()> getter) = 0;
    virtual IButton& Button(std::string title) = 0;
    virtual ICheckBox& ToggleButton(std::string title, bool value) = 0;
    virtual ICheckBox& ToggleButton(std::string title, std::function<bool()> getter) = 0;
    virtual ICheckBox& CheckBox(std::string title, bool value) = 0;
    virtual ICheckBox& CheckBox(std::string title, std::function<bool()> getter) = 0;
    // A captureless lambda would otherwise also convert to bool.
    template <class F>
    requires std::is_invocable_r_v<bool, F> &&
        (!std::is_same_v<std::decay_t<F>, bool>)ICheckBox& ToggleButton(std::string title, F&& getter) {
        return ToggleButton(std::move(title), std::function<bool()>(std::forward<F>(getter)));
    }
    template <class F>
    requires std::is_invocable_r_v<bool, F> &&
        (!std::is_same_v<std::decay_t<F>, bool>)ICheckBox& CheckBox(std::string title, F&& getter) {
        return CheckBox(std::move(title), std::function<bool()>(std::forward<F>(getter)));
    }
    // Over every value of the enumeration, in the order of its name table.
    template <engine::NamedEnum T>
    IDropdown<T>& Dropdown(T value);
    template <engine::NamedEnum T>
    IDropdown<T>& Dropdown(std::function<T()> getter);
    // Over the given options.
    template <class T>
    IDropdown<T>& Dropdown(T value, std::vector<T> options);
    template <class T>
    IDropdown<T>& Dropdown(std::function<T()> getter, std::vector<T> options);
    // A sub-section titled by the page's Name(), built by its Construct.
    virtual void Section(ADebugMenu& page) = 0;
    virtual void Section(std::string name, BuildCallback build) = 0;
    // A selector over the items and one block per item, built by `build`.
    template <class T>
    IShowForEach<T>& ShowForEach(std::vector<T> values, std::function<void(IContainer&, const T&)> build,
                                 bool withBackground);
    // A list the caller keeps changing; the blocks follow it every frame.
    template <class T>
    IShowForEach<T>& ShowForEach(std::shared_ptr<const std::vector<T>> values,
                                 std::function<void(IContainer&, const T&)> build, bool withBackground);
    virtual void ShowIf(std::function<bool()> condition, const BuildCallback& build) = 0;
    virtual void Horizontal(const BuildCallback& build) = 0;
    virtual void WithBackground(const BuildCallback& build) = 0;
    virtual void Separator() = 0;
    // Closes every open debug menu.
    virtual void HideMenu() = 0;

    // Building blocks of the typed widgets above.
    virtual UI::DefaultLabelWithValue& NewLabelWithValue() = 0;
    virtual UI::DefaultDropdown& NewDropdown() = 0;
    virtual UI::CustomCallbacksComponent& NewCustomCallbacks() = 0;
    virtual UI::EmptyContainerIf& NewShowIf(std::function<bool()> condition, const BuildCallback& build) = 0;
    virtual UI::EmptyContainer& NewVertical(const BuildCallback& build) = 0;
    virtual UI::EmptyContainer& NewWithBackground(const BuildCallback& build) = 0;
    // A container on the same section that puts widgets under another parent.
    virtual std::unique_ptr<IContainer> WithContent(engine::Transform& parent) = 0;
};

}  // namespace UDM

#include "modules/debug_menu/DefaultDropdown.h"
#include "modules/debug_menu/DefaultLabelWithValue.h"
#include "modules/debug_menu/DefaultShowForEach.h"

namespace UDM {

template <class T>
ILabelWithValue<T>& IContainer::LabelValue(std::string key, T value) {
    return DefaultLabelWithValue<T>::Create(NewLabelWithValue(), std::move(key), std::move(value), {});
}

template <class T>
ILabelWithValue<T>& IContainer::LabelValue(std::string key, std::function<T()> getter) {
    return DefaultLabelWithValue<T>::Create(NewLabelWithValue(), std::move(key), T{}, std::move(getter));
}

template <engine::NamedEnum T>
IDropdown<T>& IContainer::Dropdown(T value) {
    std::vector<T> all;
    for (const engine::EnumName& entry : engine::EnumNames<T>::kNames)
        all.push_back(static_cast<T>(entry.value));
    return Dropdown<T>(value, std::move(all));
}

template <engine::NamedEnum T>
IDropdown<T>& IContainer::Dropdown(std::function<T()> getter) {
    std::vector<T> all;
    for (const engine::EnumName& entry : engine::EnumNames<T>::kNames)
        all.push_back(static_cast<T>(entry.value));
    return Dropdown<T>(std::move(getter), std::move(all));
}

template <class T>
IDropdown<T>& IContainer::Dropdown(T value, std::vector<T> options) {
    return DefaultDropdown<T>::Create(NewDropdown(), std::move(value), {},
                                      std::make_shared<const std::vector<T>>(std::move(options)));
}

template <class T>
IDropdown<T>& IContainer::Dropdown(std::function<T()> getter, std::vector<T> options) {
    return DefaultDropdown<T>::Create(NewDropdown(), T{}, std::move(getter),
                                      std::make_shared<const std::vector<T>>(std::move(options)));
}

template <class T>
IShowForEach<T>& IContainer::ShowForEach(std::vector<T> values,
                                         std::function<void(IContainer&, const T&)> build,
                                         bool withBackground) {
    return ShowForEach<T>(std::make_shared<const std::vector<T>>(std::move(values)), std::move(build),
                          withBackground);
}

template <class T>
IShowForEach<T>& IContainer::ShowForEach(std::shared_ptr<const std::vector<T>> values,
                                         std::function<void(IContainer&, const T&)> build,
                                         bool withBackground) {
    return DefaultShowForEach<T>::Create(*this, std::move(values), std::move(build), withBackground);
}

}  // namespace UDM
