#pragma once
// The debug menu built from the shipped templates, with pages written in the test, and taps that
// go through the interface's hit test as a finger's would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "game/core/BackButton.h"
#include "modules/debug_menu/ADebugMenu.h"
#include "modules/debug_menu/DebugMenuController.h"
#include "modules/debug_menu/DebugMenuPages.h"
#include "modules/debug_menu/DebugMenuTypes.h"
#include "modules/debug_menu/IContainer.h"
#include "modules/debug_menu/MenuSection.h"
#include "modules/debug_menu/ui/DefaultButton.h"
#include "modules/debug_menu/ui/DefaultCheckBox.h"
#include "modules/debug_menu/ui/DefaultLabel.h"
#include "modules/safe_area/SafeAreaTypes.h"
#include "tests/support/TestEngine.h"

namespace debug_menu_test {

// A page whose name, contents and reactions the test chooses; what it hears goes to `heard`.
class ScriptedPage final : public UDM::ADebugMenu {
public:
    ScriptedPage(std::string name, std::function<void(UDM::IContainer&)> build,
                 std::vector<std::string>* heard)
        : m_name(std::move(name)), m_build(std::move(build)), m_heard(heard) {}

    void Construct(UDM::IContainer& container) override {
        if (m_build) m_build(container);
    }
    std::string Name() const override { return m_name; }
    void Update() override { Hear("update"); }
    void OnEnable() override { Hear("enable"); }
    void OnDisable() override { Hear("disable"); }
    void OnEnabledChanged(bool enabled) override { Hear(enabled ? "changed:on" : "changed:off"); }

private:
    void Hear(const std::string& what) {
        if (m_heard) m_heard->push_back(m_name + " " + what);
    }
    std::string m_name;
    std::function<void(UDM::IContainer&)> m_build;
    std::vector<std::string>* m_heard;
};

class DebugMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineTypes();
        UDM::RegisterDebugMenuTypes();
        Brisk::SafeArea::RegisterSafeAreaTypes();
        engine::TypeRegistry::RegisterComponent<Game::BackButton>("BackButton");
        UDM::DebugMenuPages::Default().Clear();
    }
    void TearDown() override { UDM::DebugMenuPages::Default().Clear(); }

    // Registers a page under its own key (pages of one name need keys of their own).
    void AddPage(const std::string& name, std::function<void(UDM::IContainer&)> build = {},
                 std::vector<std::string>* heard = nullptr) {
        const std::string key = "page " + std::to_string(++m_keys);
        UDM::DebugMenuPages::Default().Register(
            key, [name, build, heard] { return std::make_unique<ScriptedPage>(name, build, heard); });
    }

    UDM::DebugMenuController& Menu() {
        if (!m_menu) {
            m_menu = UDM::DebugMenuController::CreateFromTemplate("DefaultDebugMenu");
            EXPECT_NE(m_menu, nullptr);
        }
        return *m_menu;
    }
    void OpenMenu() {
        Menu().SetDebugMenuShown(true);
        engine.Frames(1);
    }

    // The widgets of the menu whose title is `title` (every one, shown or not).
    template <class W>
    W* Titled(const std::string& title) {
        std::vector<W*> all;
        Menu().gameObject().GetComponentsInChildren(all, true);
        for (W* widget : all)
            if (widget->title() == title) return widget;
        return nullptr;
    }

    // A tap at the middle of the component's rect, through the hit test; what took it.
    engine::Selectable* Tap(const engine::Component& component) {
        engine::LayoutRebuilder::RebuildPending();
        const auto* rect = component.GetComponent<engine::RectTransform>();
        if (!rect) return nullptr;
        const engine::Rect r = rect->screenRect();
        engine::Selectable* took = engine::EventSystem::Click({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        engine.Frames(1);
        return took;
    }
    // Taps the page or section toggle of that title; false when it could not be tapped.
    bool TapToggle(const std::string& title) {
        auto* toggle = Titled<UDM::UI::DefaultCheckBox>(title);
        return toggle && Tap(*toggle) != nullptr;
    }
    bool TapButton(const std::string& title) {
        auto* button = Titled<UDM::UI::DefaultButton>(title);
        return button && Tap(*button) != nullptr;
    }
    // The label showing that text, shown or not.
    UDM::UI::DefaultLabel* Label(const std::string& text) {
        std::vector<UDM::UI::DefaultLabel*> all;
        Menu().gameObject().GetComponentsInChildren(all, true);
        for (UDM::UI::DefaultLabel* label : all)
            if (label->shownText() == text) return label;
        return nullptr;
    }
    // On screen now: active all the way up.
    static bool Shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
    bool LabelShown(const std::string& text) { return Shown(Label(text)); }

    testing_support::TestEngine engine;
    engine::LogCapture log;

private:
    UDM::DebugMenuController* m_menu = nullptr;
    int m_keys = 0;
};

}  // namespace debug_menu_test
