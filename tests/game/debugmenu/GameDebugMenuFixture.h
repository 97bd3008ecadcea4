#pragma once
// The shipped game with its debug menu: start-up as in a development build, the gameplay scene,
// and taps on the menu's controls found by the text they show.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/analytics/AnalyticsStartupOptions.h"
#include "game/debugmenu/InvisibleUI.h"
#include "game/startup/Preloading.h"
#include "modules/debug_menu/DebugMenuController.h"
#include "modules/debug_menu/ui/DefaultCheckBox.h"
#include "tests/support/TestEngine.h"

namespace Game::Tests {

class GameDebugMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pages are tapped, not a first start's consent popups.
        AnalyticsStartupOptions::AnswerConsentQuestions(true);
        Preloading::BeforeSceneLoad();
        ASSERT_NE(engine->scenes().LoadScene("GameplayScene"), nullptr);
        engine.Frames(3, 0.1f);
        ASSERT_EQ(UDM::DebugMenuController::all().size(), 1u);
    }
    void TearDown() override {
        InvisibleUI::SetInvisible(false);
        Preloading::Shutdown();
        engine.Shutdown();
    }

    static UDM::DebugMenuController& Menu() { return *UDM::DebugMenuController::all().front(); }

    // Taps the control showing `text` where a finger would: false when none can be tapped.
    bool Press(const std::string& text) {
        engine::LayoutRebuilder::RebuildPending();
        for (engine::Graphic* graphic : engine::Graphic::allGraphics()) {
            const auto* shown = dynamic_cast<const engine::Text*>(graphic);
            if (!shown || !shown->isActiveAndEnabled() || shown->text() != text) continue;
            engine::Selectable* control = engine::EventSystem::FindHandler(shown->gameObject());
            if (!control) continue;
            const engine::Rect r = control->GetComponent<engine::RectTransform>()->screenRect();
            if (engine::EventSystem::Click({r.x + r.width / 2, r.y + r.height / 2}) != control) continue;
            engine.Frames(1);
            return true;
        }
        return false;
    }
    // Opens the menu on a page (a page left open stays open).
    void OpenPage(const std::string& page) {
        Menu().SetDebugMenuShown(true);
        engine.Frames(1);
        std::vector<UDM::UI::DefaultCheckBox*> toggles;
        Menu().gameObject().GetComponentsInChildren(toggles);
        for (UDM::UI::DefaultCheckBox* toggle : toggles)
            if (toggle->title() == page && toggle->toggle()->isOn()) return;
        ASSERT_TRUE(Press(page)) << page;
        engine.Frames(1);
    }

    testing_support::TestEngine engine;
    engine::LogCapture log;
};

}  // namespace Game::Tests
