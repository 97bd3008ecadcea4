// The back key goes to the topmost enabled back button; repeats within a second are swallowed.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/core/BackButton.h"
#include "game/core/BackButtonListener.h"
#include "game/core/Services.h"
#include "tests/support/TestEngine.h"

namespace {

class BackButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = engine::GameObject::Create("BackButtonListener");
        // Keeps the listener alive when scenes are loaded, so one listener serves buttons from
        // different scenes.
        engine::GameObject::DontDestroyOnLoad(go);
        listener = go->AddComponent<Game::BackButtonListener>();
        Game::Services::Set<Game::BackButtonListener>(listener);
    }
    void TearDown() override { Game::Services::Set<Game::BackButtonListener>(nullptr); }

    // The click handler holds a reference to the caller's counter, so the counter must outlive the
    // last press that can reach the button. Without a parent the object stays at the root of the
    // active scene.
    Game::BackButton* MakeButton(const std::string& name, int& presses, engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name);
        if (parent) go->transform().SetParent(parent);
        auto* button = go->AddComponent<Game::BackButton>();
        button->onClickedEvent().AddListener([&presses] { ++presses; });
        return button;
    }
    // secondsAfter is the length of the frame in which the key goes down, so it sets the gap since
    // the previous press. The second frame releases the key, without which the next call would be
    // no new key-down, and is short enough to add almost nothing to that gap.
    void PressBack(float secondsAfter = 0.1f) {
        engine->input().SetKeyHeld(engine::KeyCode::Escape, true);
        engine.Frames(1, secondsAfter);
        engine->input().SetKeyHeld(engine::KeyCode::Escape, false);
        engine.Frames(1, 0.0001f);
    }

    testing_support::TestEngine engine;
    Game::BackButtonListener* listener = nullptr;
};

TEST_F(BackButtonTest, LaterSiblingAndLaterSceneComeFirst) {
    int first = 0, second = 0, popup = 0;
    auto* root = engine::GameObject::Create("Canvas");
    MakeButton("First", first, &root->transform());
    MakeButton("Second", second, &root->transform());
    engine.Frames(1);
    PressBack(2.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "the later sibling is on top";

    engine::Scene* popupScene = engine->scenes().CreateScene("Popup");
    // MakeButton names no scene, so making the popup scene active first is what places the next
    // button in it.
    engine->scenes().SetActiveScene(popupScene);
    MakeButton("PopupBack", popup);
    engine.Frames(1);
    PressBack(2.0f);
    EXPECT_EQ(popup, 1) << "the later-loaded scene is on top";
    EXPECT_EQ(second, 1);
}

TEST_F(BackButtonTest, SecondPressWithinASecondIsSwallowedNotPassedOn) {
    int below = 0, top = 0;
    MakeButton("Below", below);
    MakeButton("Top", top);
    engine.Frames(1, 2.0f);
    PressBack(0.1f);
    // Comes about 0.5 s after the accepted press and is swallowed. The press after it comes 1.0 s
    // later still, which is outside the window whichever of the two it is measured from.
    PressBack(0.5f);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(below, 0) << "a swallowed press goes nowhere else";
    PressBack(1.0f);
    EXPECT_EQ(top, 2);
}

// An overlay above every scene that answers the back key itself and lets go of the listener on it.
class KeyOverlay : public engine::Component {
public:
    // Filling the optional starts the hold and resetting it ends it, so the hold also ends if the
    // overlay is destroyed.
    std::optional<Game::BackButtonListener::Hold> hold;

protected:
    void Update() override {
        // Lets go in the very frame of the key-down. If the overlay updates before the listener,
        // the listener finds no hold left when it handles that same press, and it must still keep
        // the press to itself.
        if (engine::Engine::Get().input().GetKeyDown(engine::KeyCode::Escape)) hold.reset();
    }
};

TEST_F(BackButtonTest, AHeldListenerPassesNoPressOnNotEvenTheOneThatEndsTheHold) {
    // Made before and after the listener, so that the overlay updates on either side of it.
    for (const bool overlayFirst : {true, false}) {
        SCOPED_TRACE(overlayFirst ? "overlay updates first" : "listener updates first");
        TearDown();
        // SetUp below overwrites the member, so the old pointer is kept to destroy that listener
        // once the new one is registered.
        Game::BackButtonListener* old = listener;
        KeyOverlay* overlay = nullptr;
        if (overlayFirst) overlay = engine::GameObject::Create("Overlay")->AddComponent<KeyOverlay>();
        SetUp();
        if (!overlayFirst) overlay = engine::GameObject::Create("Overlay")->AddComponent<KeyOverlay>();
        engine::Object::Destroy(&old->gameObject());
        int beneath = 0;
        Game::BackButton* button = MakeButton("Beneath", beneath);
        overlay->hold.emplace(listener);
        engine.Frames(1, 2.0f);

        PressBack(0.1f);
        EXPECT_FALSE(overlay->hold.has_value()) << "the overlay took the press";
        EXPECT_EQ(beneath, 0) << "the press that closed the overlay went on to the popup beneath";
        PressBack(2.0f);
        EXPECT_EQ(beneath, 1) << "once the overlay is gone, the back key works again";
        // The button's handler refers to the counter of this pass, which ends with the loop body.
        // Destroying the button and the overlay, and running a frame, gives the second pass a
        // clean start.
        engine::Object::Destroy(&button->gameObject());
        engine::Object::Destroy(&overlay->gameObject());
        engine.Frames(1, 0.1f);
    }
}

TEST_F(BackButtonTest, DisabledButtonsLeaveTheListAndThePressGoesOn) {
    int below = 0, top = 0;
    MakeButton("Below", below);
    Game::BackButton* topButton = MakeButton("Top", top);
    engine.Frames(1, 2.0f);
    topButton->SetEnabled(false);
    // Checked with no frame in between, so disabling must take the button off the list at once.
    EXPECT_EQ(listener->buttons().size(), 1u);
    PressBack(0.1f);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(top, 0);
}

// One row per reason for refusing a press: apart from "usable", each row breaks a single
// condition. In "no_graphic" the raycast value is not read, as no graphic is created.
struct AttachedCase {
    const char* name;
    bool buttonEnabled, interactable, hasGraphic, raycastTarget;
    bool expectUiClick;
};

class AttachedButtonRules : public BackButtonTest, public ::testing::WithParamInterface<AttachedCase> {};

TEST_P(AttachedButtonRules, AttachedButtonPressesOnlyWhenItCouldBeTapped) {
    const AttachedCase& c = GetParam();
    int below = 0, own = 0, uiClicks = 0;
    MakeButton("Below", below);
    // MakeButton also wires the button's own click event to a counter, which lets the test show
    // that this event stays silent once a UI button is attached, even when the press is refused.
    Game::BackButton* back = MakeButton("Popup", own);
    auto* ui = back->gameObject().AddComponent<engine::Button>();
    ui->onClick().AddListener([&] { ++uiClicks; });
    ui->SetInteractable(c.interactable);
    ui->SetEnabled(c.buttonEnabled);
    if (c.hasGraphic) {
        auto* graphic = back->gameObject().AddComponent<engine::Graphic>();
        graphic->SetRaycastTarget(c.raycastTarget);
        ui->SetTargetGraphic(graphic);
    }
    back->AttachToUiButton(ui);
    engine.Frames(1, 2.0f);
    PressBack(0.1f);
    EXPECT_EQ(uiClicks, c.expectUiClick ? 1 : 0) << c.name;
    EXPECT_EQ(own, 0) << c.name << ": with a button attached the own event is not used";
    EXPECT_EQ(below, c.expectUiClick ? 0 : 1) << c.name << ": a refused press goes on to the next button";
}

// The case names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, hence "not_interactable".
INSTANTIATE_TEST_SUITE_P(Cases, AttachedButtonRules,
                         ::testing::Values(AttachedCase{"usable", true, true, true, true, true},
                                           AttachedCase{"disabled", false, true, true, true, false},
                                           AttachedCase{"not_interactable", true, false, true, true, false},
                                           AttachedCase{"no_graphic", true, true, false, false, false},
                                           AttachedCase{"graphic_not_raycast", true, true, true, false,
                                                        false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackButtonTest, DestroyedButtonLeavesTheListWithoutDangling) {
    int presses = 0;
    Game::BackButton* button = MakeButton("Doomed", presses);
    engine.Frames(1);
    engine::Object::Destroy(&button->gameObject());
    // Gives the engine a frame to carry out the destruction before the list is inspected.
    engine.Frames(1);
    EXPECT_TRUE(listener->buttons().empty());
    PressBack(2.0f);
    EXPECT_EQ(presses, 0);
}

}  // namespace
