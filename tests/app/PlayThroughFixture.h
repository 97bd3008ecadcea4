/*
 * Boots a fresh engine and the gameplay scene for each test, then turns test steps into touches
 * and key presses followed by frames of simulated time. Slots are found by id and projected
 * through the main camera, buttons by the method they call, and both end in TapAt, which feeds the
 * input and lets the game react. Results are read back from a JSON capture of the state. Each tap
 * or key press advances the game clock, so income and timers move between two captures.
 */
#pragma once
// The shipped game booted as the front-ends boot it, played through the real input path: touches
// on the screen, keys, the input controller, the slots' tap markers and the popups' buttons.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/common/StateDump.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/scene/Event.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "game/analytics/AnalyticsStartupOptions.h"
#include "game/city/BuildingSlot.h"
#include "game/core/ObjectTracker.h"
#include "game/popups/CreateBuildingPopupCard.h"
#include "game/startup/Preloading.h"
#include "tests/support/TestEngine.h"

namespace testing_support {

using Json = nlohmann::json;

class PlayThroughFixture : public ::testing::Test {
protected:
    // The engine member already exists when this runs. Consent is answered before the scene loads,
    // so no consent popup can cover the city and swallow the first tap.
    void SetUp() override {
        // The taps play the city, not a first start's consent popups.
        Game::AnalyticsStartupOptions::AnswerConsentQuestions(true);
        Game::Preloading::BeforeSceneLoad();
        ASSERT_NE(engine->scenes().LoadScene("GameplayScene"), nullptr);
        engine.Frames(3, 0.2f);
    }
    // The game's services are shut down first, while the engine is still running.
    void TearDown() override {
        Game::Preloading::Shutdown();
        engine.Shutdown();
    }

    // Press and release need a frame each, or the game would not see the touch begin. The whole
    // tap takes 12 frames of 0.05 s, that is 0.6 s of game time.
    void TapAt(engine::Vec2 point) {
        engine->input().SetTouches({{0, point, {0, 0}, engine::TouchPhase::Began}});
        engine.Frames(1, 0.05f);
        engine->input().SetTouches({{0, point, {0, 0}, engine::TouchPhase::Ended}});
        engine.Frames(1, 0.05f);
        engine.Frames(10, 0.05f);  // popups animate in; cooldowns pass
    }
    // The aim is half a unit above the slot's origin, seen from where the camera stands now; the
    // camera is not moved, so the slot must be in view. An unknown id fails the test, but FAIL
    // leaves just this helper and the caller carries on.
    void TapSlot(const std::string& id) {
        for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>())
            if (slot->slotId() == id) {
                const engine::Vec3 screen = engine::Camera::main()->WorldToScreenPoint(
                    slot->transform().position() + engine::Vec3(0, 0.5f, 0));
                TapAt({screen.x, screen.y});
                return;
            }
        FAIL() << "no slot " << id;
    }
    // The component's own object must have a RectTransform; the result is not checked for null.
    static engine::Vec2 CenterOf(engine::Component& c) {
        const engine::Rect r = c.GetComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    static engine::GameObject* Named(const std::string& name) { return engine::GameObject::Find(name); }
    static Json Dump() { return Json::parse(Game::StateDump::Capture()); }
    // A missing id gives a null JSON value. Indexing that temporary yields null again, so a
    // comparison fails instead of throwing.
    static Json SlotOf(const Json& dump, const std::string& id) {
        for (const Json& slot : dump["slots"])
            if (slot["id"] == id) return slot;
        return {};
    }

    // The first active button under root whose click calls the named method.
    static engine::Button* ButtonCalling(engine::GameObject& root, const std::string& method) {
        std::vector<engine::Button*> buttons;
        root.GetComponentsInChildren(buttons);
        for (engine::Button* button : buttons)
            for (const auto& call : button->onClick().persistentCalls())
                if (call.method == method) return button;
        return nullptr;
    }
    // Needs A1 empty and open, and enough money for the first card. Its assertions return from
    // this helper alone, so a failure here does not stop the calling test.
    void BuildFirstSlotByTaps() {
        TapSlot("A1");
        std::vector<Game::CreateBuildingPopupCard*> cards;
        for (auto* root : engine->scenes().GetActiveScene()->GetRootGameObjects())
            root->GetComponentsInChildren(cards);
        ASSERT_FALSE(cards.empty());
        TapAt(CenterOf(*cards[0]->gameObject().GetComponentInChildren<engine::Button>()));
        ASSERT_EQ(SlotOf(Dump(), "A1")["powerLevel"], 1);
    }

    // One frame held and one released, so the game sees both edges of the press.
    void PressKey(engine::KeyCode key) {
        engine->input().SetKeyHeld(key, true);
        engine.Frames(1, 0.05f);
        engine->input().SetKeyHeld(key, false);
        engine.Frames(1, 0.05f);
    }
    // Every live component of type T in all loaded scenes (popup scenes included).
    template <class T>
    std::vector<T*> AllLoaded() {
        std::vector<T*> out, found;
        for (int i = 0; i < engine->scenes().sceneCount(); ++i)
            for (auto* root : engine->scenes().GetSceneAt(i)->GetRootGameObjects()) {
                // Emptied for each root, so that out receives that root's components once.
                found.clear();
                root->GetComponentsInChildren(found);
                out.insert(out.end(), found.begin(), found.end());
            }
        return out;
    }

    // Shares its name with the engine namespace. This works because a name before :: is looked up
    // among namespaces and types, so engine::Vec2 still resolves inside the class.
    TestEngine engine;
};

}  // namespace testing_support
