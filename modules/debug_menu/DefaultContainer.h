#pragma once
// The container pages build with: widgets are copies of the registry's templates placed under
// the current parent, within one section of the menu.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/TypeRegistry.h"
#include "modules/debug_menu/IContainer.h"

namespace UDM {

class DefaultContainerRegistry;
class MenuSection;

class DefaultContainer final : public IContainer {
public:
    DefaultContainer(MenuSection& section, engine::Transform& parent,
                     const DefaultContainerRegistry* registry);

    ILabel& Label(std::string text) override;
    IFloatSlider& FloatSlider(float current) override;
    IFloatSlider& FloatSlider(std::function<float()> getter) override;
    IIntSlider& IntSlider(int current) override;
    IIntSlider& IntSlider(std::function<int()> getter) override;
    IButton& Button(std::string title) override;
    ICheckBox& ToggleButton(std::string title, bool value) override;
    ICheckBox& ToggleButton(std::string title, std::function<bool()> getter) override;
    ICheckBox& CheckBox(std::string title, bool value) override;
    ICheckBox& CheckBox(std::string title, std::function<bool()> getter) override;
    using IContainer::CheckBox;
    using IContainer::ToggleButton;
    void Section(ADebugMenu& page) override;
    void Section(std::string name, BuildCallback build) override;
    void ShowIf(std::function<bool()> condition, const BuildCallback& build) override;
    void Horizontal(const BuildCallback& build) override;
    void WithBackground(const BuildCallback& build) override;
    void Separator() override;
    void HideMenu() override;

    UI::DefaultLabelWithValue& NewLabelWithValue() override;
    UI::DefaultDropdown& NewDropdown() override;
    UI::CustomCallbacksComponent& NewCustomCallbacks() override;
    UI::EmptyContainerIf& NewShowIf(std::function<bool()> condition, const BuildCallback& build) override;
    UI::EmptyContainer& NewVertical(const BuildCallback& build) override;
    UI::EmptyContainer& NewWithBackground(const BuildCallback& build) override;
    std::unique_ptr<IContainer> WithContent(engine::Transform& parent) override;

    // A sub-section of this container's section, built by `build`, opened by a toggle button made
    // here; `page` (may be null) hears when it shows and hides. False when it failed to build.
    bool Section(const std::string& name, const BuildCallback& build, ADebugMenu* page);

    MenuSection* section() const;
    engine::Transform* parent() const;

private:
    // A fresh widget of the kind: a copy of its template, or, when the registry cannot give one, a
    // bare object with the widget alone (it works, but shows nothing).
    template <class W>
    W& Spawn(engine::TemplateRef DefaultContainerRegistry::*kind, const char* kindName,
             engine::Transform* parent);
    template <class W>
    W& Spawn(engine::TemplateRef DefaultContainerRegistry::*kind, const char* kindName);
    UI::EmptyContainer& Block(engine::TemplateRef DefaultContainerRegistry::*kind, const char* kindName,
                              const BuildCallback& build);
    void Build(engine::Transform& parent, const BuildCallback& build);

    engine::Ref<MenuSection> m_section;
    engine::Ref<engine::Transform> m_parent;
    const DefaultContainerRegistry* m_registry;
};

}  // namespace UDM
