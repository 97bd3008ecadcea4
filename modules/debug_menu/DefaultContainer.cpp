/*
 * Turns a page's requests into widgets. The widget methods go through Spawn, which instantiates
 * the registry's template for a kind or else makes a bare object with the same component, so
 * callers get a usable reference either way. Section and Build wrap the new object's content in a
 * nested container and run the callback on it at once, which is how sections and blocks nest. A
 * section is opened by a toggle placed in the asking container, and opening one closes its
 * siblings.
 */
#include "modules/debug_menu/DefaultContainer.h"

#include <fmt/format.h>

#include <set>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "modules/debug_menu/ADebugMenu.h"
#include "modules/debug_menu/DebugMenuController.h"
#include "modules/debug_menu/DefaultContainerRegistry.h"
#include "modules/debug_menu/MenuSection.h"
#include "modules/debug_menu/MenuSectionContentCallbacks.h"
#include "modules/debug_menu/ui/CustomCallbacksComponent.h"
#include "modules/debug_menu/ui/DefaultButton.h"
#include "modules/debug_menu/ui/DefaultCheckBox.h"
#include "modules/debug_menu/ui/DefaultDropdown.h"
#include "modules/debug_menu/ui/DefaultFloatSlider.h"
#include "modules/debug_menu/ui/DefaultIntSlider.h"
#include "modules/debug_menu/ui/DefaultLabel.h"
#include "modules/debug_menu/ui/DefaultLabelWithValue.h"
#include "modules/debug_menu/ui/EmptyContainer.h"
#include "modules/debug_menu/ui/EmptyContainerIf.h"

namespace UDM {

namespace {

using Registry = DefaultContainerRegistry;

// Each broken kind of each registry is reported once, not once per widget.
bool FirstReport(const Registry* registry, const char* kind) {
    // The kind is kept as a std::string, so equal names match by text and not by pointer. A null
    // registry is a valid key too: five sliders without a registry give one log line.
    static std::set<std::pair<const Registry*, std::string>> reported;
    return reported.emplace(registry, kind).second;
}

}  // namespace

// The registry may be null; each use checks for it. Section and parent are looked up again through
// Get() at each use, because either may be destroyed while the container remains.
DefaultContainer::DefaultContainer(MenuSection& section, engine::Transform& parent, const Registry* registry)
    : m_section(&section), m_parent(&parent), m_registry(registry) {}

MenuSection* DefaultContainer::section() const {
    return m_section.Get();
}

engine::Transform* DefaultContainer::parent() const {
    return m_parent.Get();
}

// Places the widget in this container's own block; Section uses the longer form to place its
// section elsewhere.
template <class W>
W& DefaultContainer::Spawn(engine::TemplateRef Registry::*kind, const char* kindName) {
    return Spawn<W>(kind, kindName, m_parent.Get());
}

// Always returns a widget, so callers chain calls without a null check. kind is a pointer to the
// registry member holding the template, and kindName serves for log lines and as the name of a
// bare object.
template <class W>
W& DefaultContainer::Spawn(engine::TemplateRef Registry::*kind, const char* kindName,
                           engine::Transform* where) {
    if (!where)
        engine::Log::Error(
            fmt::format("[DebugMenu] A '{}' was asked of a container whose block is gone", kindName));
    const engine::TemplateRef* ref = m_registry ? &(m_registry->*kind) : nullptr;
    // The tests run left to right, so a null registry, an empty template slot or a missing parent
    // each give null before anything is dereferenced.
    engine::GameObject* made = ref && *ref && where ? ref->value->Instantiate(where) : nullptr;
    if (made) {
        if (W* widget = made->GetComponent<W>()) return *widget;
        if (FirstReport(m_registry, kindName))
            engine::Log::Error(
                fmt::format("[DebugMenu] The '{}' template lacks its widget component; those "
                            "widgets are made bare",
                            kindName));
        // Removes the unusable object, so it does not stay beside the bare one made below.
        engine::Object::Destroy(made);
    } else if (where && FirstReport(m_registry, kindName)) {
        engine::Log::Warning(fmt::format(
            "[DebugMenu] No '{}' template in the widget registry; those widgets are made bare and show "
            "nothing",
            kindName));
    }
    engine::GameObject* go = engine::GameObject::Create(kindName);
    engine::RectTransform::Require(*go);
    if (where) go->transform().SetParent(where, false);
    W* widget = go->AddComponent<W>();
    // With nowhere to live it still answers this call, then goes at the end of the frame.
    if (!where) engine::Object::Destroy(go);
    return *widget;
}

ILabel& DefaultContainer::Label(std::string text) {
    auto& label = Spawn<UI::DefaultLabel>(&Registry::label, "label");
    label.SetText(std::move(text));
    return label;
}

IFloatSlider& DefaultContainer::FloatSlider(float current) {
    auto& slider = Spawn<UI::DefaultFloatSlider>(&Registry::floatSlider, "floatSlider");
    slider.SetValue(current);
    return slider;
}

// The function is passed on without being called here, so whatever it captures must live as long
// as the slider may ask for it.
IFloatSlider& DefaultContainer::FloatSlider(std::function<float()> getter) {
    auto& slider = Spawn<UI::DefaultFloatSlider>(&Registry::floatSlider, "floatSlider");
    slider.SetValueGetter(std::move(getter));
    return slider;
}

IIntSlider& DefaultContainer::IntSlider(int current) {
    auto& slider = Spawn<UI::DefaultIntSlider>(&Registry::intSlider, "intSlider");
    slider.SetValue(current);
    return slider;
}

IIntSlider& DefaultContainer::IntSlider(std::function<int()> getter) {
    auto& slider = Spawn<UI::DefaultIntSlider>(&Registry::intSlider, "intSlider");
    slider.SetValueGetter(std::move(getter));
    return slider;
}

IButton& DefaultContainer::Button(std::string title) {
    auto& button = Spawn<UI::DefaultButton>(&Registry::button, "button");
    button.SetTitle(std::move(title));
    // Closes every live menu, not just the one holding this button.
    button.SetCloseDebugMenu([] { DebugMenuController::HideAll(); });
    return button;
}

// Same widget class as CheckBox; only the template, and so the look, differs.
ICheckBox& DefaultContainer::ToggleButton(std::string title, bool value) {
    auto& toggle = Spawn<UI::DefaultCheckBox>(&Registry::toggleButton, "toggleButton");
    toggle.SetTitle(std::move(title));
    toggle.SetValue(value);
    return toggle;
}

ICheckBox& DefaultContainer::ToggleButton(std::string title, std::function<bool()> getter) {
    auto& toggle = Spawn<UI::DefaultCheckBox>(&Registry::toggleButton, "toggleButton");
    toggle.SetTitle(std::move(title));
    toggle.SetValueGetter(std::move(getter));
    return toggle;
}

ICheckBox& DefaultContainer::CheckBox(std::string title, bool value) {
    auto& box = Spawn<UI::DefaultCheckBox>(&Registry::checkBox, "checkBox");
    box.SetTitle(std::move(title));
    box.SetValue(value);
    return box;
}

ICheckBox& DefaultContainer::CheckBox(std::string title, std::function<bool()> getter) {
    auto& box = Spawn<UI::DefaultCheckBox>(&Registry::checkBox, "checkBox");
    box.SetTitle(std::move(title));
    box.SetValueGetter(std::move(getter));
    return box;
}

// The container does not take ownership: the new section keeps a pointer to the page, so the page
// must outlive it.
void DefaultContainer::Section(ADebugMenu& page) {
    std::string name;
    try {
        name = page.Name();
    } catch (...) {
        engine::Log::Exception(fmt::format("[DebugMenu] A page has no name and is left out: {}",
                                           engine::DescribeException(std::current_exception())));
        return;
    }
    // Capturing by reference is enough, because the build callback runs before Section returns.
    Section(
        name, [&page](IContainer& container) { page.Construct(container); }, &page);
}

// A section without a page: nothing is notified when it opens or closes.
void DefaultContainer::Section(std::string name, BuildCallback build) {
    Section(name, build, nullptr);
}

// Returns true only when the section and its toggle both exist. CreateMenu relies on this to
// decide whether to keep the page, so a false answer must leave nothing pointing to it.
bool DefaultContainer::Section(const std::string& name, const BuildCallback& build, ADebugMenu* page) {
    MenuSection* current = m_section.Get();
    if (!current) {
        engine::Log::Error(
            fmt::format("[DebugMenu] Section '{}' has no section to open from; left out", name));
        return false;
    }
    // The section goes under the current section's sub-section area, while its toggle, made
    // further down, goes into this container's block. The two have different parents even though
    // they belong together.
    auto& section =
        Spawn<MenuSection>(&Registry::debugMenuSection, "debugMenuSection", &current->subSectionsTransform());
    // Built while hidden, so its page hears nothing until the section is opened.
    section.gameObject().SetActive(false);
    // Set after hiding, so that hiding the new section is not reported to the page.
    section.RequireCallbacks().debugMenu = page;
    try {
        // The nested container lives only for this block, so a build callback must not keep the
        // reference it is given.
        DefaultContainer inner(section, section.contentTransform(), m_registry);
        if (build) build(inner);
    } catch (...) {
        engine::Log::Exception(fmt::format("[DebugMenu] Section '{}' failed to build and is left out: {}",
                                           name, engine::DescribeException(std::current_exception())));
        // Cleared before Destroy, so tearing the section down cannot call a page its owner is
        // about to free. The toggle does not exist yet, so a failed section leaves no dead entry
        // in the menu.
        section.RequireCallbacks().debugMenu = nullptr;
        engine::Object::Destroy(&section.gameObject());
        return false;
    }

    // The callbacks below outlive this call, so they hold handles and check them each time; raw
    // pointers would dangle once a section is destroyed.
    engine::Ref<MenuSection> opened = &section;
    engine::Ref<MenuSection> owner = current;
    auto& toggle = Spawn<UI::DefaultCheckBox>(&Registry::toggleButton, "toggleButton");
    toggle.SetTitle(name);
    // The toggle takes its state from the section itself, so one closed by a sibling needs no
    // message to its toggle.
    toggle.SetValueGetter([opened] {
        const MenuSection* s = opened.Get();
        return s && s->gameObject().activeSelf();
    });
    toggle.OnValueChanged([opened, owner](bool on) {
        MenuSection* s = opened.Get();
        MenuSection* o = owner.Get();
        if (!s || !o) return;
        if (!on) {
            // Closing touches this section alone; its siblings are already closed or left as they
            // are.
            s->gameObject().SetActive(false);
            return;
        }
        // One open sub-section per level: the siblings close first, so their pages hear it first.
        for (engine::Transform* child : o->subSectionsTransform().children())
            if (&child->gameObject() != &s->gameObject()) child->gameObject().SetActive(false);
        // Comes after the loop, so the page being opened is notified last.
        s->gameObject().SetActive(true);
    });
    // The menu closing takes the open sub-sections of still-shown sections with it.
    toggle.onDisable = [opened, owner] {
        MenuSection* s = opened.Get();
        const MenuSection* o = owner.Get();
        // If the owner's own flag is off, the sub-section keeps its flag and is still marked open
        // when the owner is shown again.
        if (s && o && o->gameObject().activeSelf()) s->gameObject().SetActive(false);
    };
    return true;
}

// With no callback, or with the section gone, the block simply stays empty.
void DefaultContainer::Build(engine::Transform& parent, const BuildCallback& build) {
    MenuSection* section = m_section.Get();
    if (!build || !section) return;
    // The section stays the same and only the parent changes. A Section call inside a block
    // therefore puts its toggle in the block but still opens beside the enclosing section's other
    // sub-sections.
    DefaultContainer inner(*section, parent, m_registry);
    build(inner);
}

// The block is spawned first and filled second, so its widgets are created directly under their
// final parent.
UI::EmptyContainer& DefaultContainer::Block(engine::TemplateRef Registry::*kind, const char* kindName,
                                            const BuildCallback& build) {
    auto& block = Spawn<UI::EmptyContainer>(kind, kindName);
    Build(block.contentTransform(), build);
    return block;
}

// The content is built straight away, whatever the condition would say; the condition is stored on
// the block and not called here.
UI::EmptyContainerIf& DefaultContainer::NewShowIf(std::function<bool()> condition,
                                                  const BuildCallback& build) {
    auto& block = Spawn<UI::EmptyContainerIf>(&Registry::emptyContainerIf, "emptyContainerIf");
    block.condition = std::move(condition);
    Build(block.contentTransform(), build);
    return block;
}

UI::EmptyContainer& DefaultContainer::NewVertical(const BuildCallback& build) {
    return Block(&Registry::emptyContainerVertical, "emptyContainerVertical", build);
}

UI::EmptyContainer& DefaultContainer::NewWithBackground(const BuildCallback& build) {
    return Block(&Registry::emptyContainerBackground, "emptyContainerBackground", build);
}

// The interface form of NewShowIf, for callers that do not need the block itself.
void DefaultContainer::ShowIf(std::function<bool()> condition, const BuildCallback& build) {
    NewShowIf(std::move(condition), build);
}

void DefaultContainer::Horizontal(const BuildCallback& build) {
    Block(&Registry::emptyContainerHorizontal, "emptyContainerHorizontal", build);
}

void DefaultContainer::WithBackground(const BuildCallback& build) {
    NewWithBackground(build);
}

void DefaultContainer::Separator() {
    // A separator is only a look: any object the template gives will do.
    const engine::TemplateRef* ref = m_registry ? &m_registry->separator : nullptr;
    engine::Transform* where = m_parent.Get();
    if (ref && *ref && where) {
        ref->value->Instantiate(where);
    } else if (where && FirstReport(m_registry, "separator")) {
        engine::Log::Warning(
            "[DebugMenu] No 'separator' template in the widget registry; separators are left out");
    }
}

void DefaultContainer::HideMenu() {
    DebugMenuController::HideAll();
}

// Like the two methods below, hands back the widget with nothing set, so the caller fills it in.
UI::DefaultLabelWithValue& DefaultContainer::NewLabelWithValue() {
    return Spawn<UI::DefaultLabelWithValue>(&Registry::labelWithValue, "labelWithValue");
}

UI::DefaultDropdown& DefaultContainer::NewDropdown() {
    return Spawn<UI::DefaultDropdown>(&Registry::dropdown, "dropdown");
}

UI::CustomCallbacksComponent& DefaultContainer::NewCustomCallbacks() {
    return Spawn<UI::CustomCallbacksComponent>(&Registry::customCallbacks, "customCallbacks");
}

// Gives a container the caller owns and may keep, unlike the short-lived ones passed to build
// callbacks. Returns null once the section is gone, so check the result before use.
std::unique_ptr<IContainer> DefaultContainer::WithContent(engine::Transform& parent) {
    MenuSection* section = m_section.Get();
    if (!section) return nullptr;
    return std::make_unique<DefaultContainer>(*section, parent, m_registry);
}

}  // namespace UDM
