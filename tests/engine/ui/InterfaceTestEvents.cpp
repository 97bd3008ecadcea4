// Hit testing, click dispatch, widget value rules and an interface read from a scene file.
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/InterfaceFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace interface_test;
using engine::EventSystem;
using engine::Vec2;

namespace {

engine::Image* MakeImage(const char* name, engine::GameObject* parent, const RectSpec& placement) {
    return MakeRect(name, parent, placement)->AddComponent<engine::Image>();
}

// A miss is reported as "none", so no object in these tests may carry that name.
std::string HitName(const Vec2& point) {
    engine::Graphic* hit = EventSystem::RaycastTopmost(point);
    return hit ? hit->gameObject().name() : "none";
}

// Canvas "Low" holds a full-screen background and a panel with an icon; a later sibling "Cover"
// overlaps the panel's left half.
struct Stage {
    // Members are initialised in declaration order, and that order is the sibling order the hit
    // tests depend on: Background, Panel, Cover. The panel must also come before the icon, which
    // is parented to it. On screen the panel spans 100 to 300 on both axes, the icon 250 to 290,
    // and the cover 100 to 200 across and 100 to 300 up.
    engine::GameObject* low = MakeCanvas("Low", 0);
    engine::Image* background = MakeImage("Background", low, Stretch());
    engine::Image* panel = MakeImage("Panel", low, Box(100, 100, 200, 200));
    engine::Image* icon = MakeImage("Icon", &panel->gameObject(), Box(150, 150, 40, 40));
    engine::Image* cover = MakeImage("Cover", low, Box(100, 100, 100, 200));
};

}  // namespace

TEST_F(InterfaceTest, RaycastFindsTheTopmostTarget) {
    // One row of the table: change is applied to a freshly built stage, then point is tested. An
    // expected value of "Top" has a second role, as it makes the loop build an extra canvas for
    // that row.
    struct Step {
        const char* what;
        std::function<void(Stage&)> change;
        Vec2 point;
        const char* expected;
    };
    // (260, 260) lies on the icon and outside the cover, (150, 150) lies where the cover hides the
    // panel, and (500, 900) touches the background alone. The edge rows pin down half-open rects:
    // the panel ends at x 300, so 300 falls through to the background, while the cover starts at x
    // 100 and 100 still counts as a hit.
    const Step steps[] = {
        {"background only", [](Stage&) {}, {500, 900}, "Background"},
        {"child above its parent", [](Stage&) {}, {260, 260}, "Icon"},
        {"later sibling above the earlier one", [](Stage&) {}, {150, 150}, "Cover"},
        {"reordering siblings",
         [](Stage& s) { s.cover->transform().SetSiblingIndex(1); },
         {150, 150},
         "Panel"},
        {"not a raycast target", [](Stage& s) { s.cover->SetRaycastTarget(false); }, {150, 150}, "Panel"},
        {"transparent still catches",
         [](Stage& s) {
             // Catching a hit depends on the raycast target flag, not on visibility, so an image
             // with zero alpha can serve as an invisible touch area.
             s.cover->SetColor({1, 1, 1, 0});
         },
         {150, 150},
         "Cover"},
        {"inactive object", [](Stage& s) { s.cover->gameObject().SetActive(false); }, {150, 150}, "Panel"},
        {"disabled graphic", [](Stage& s) { s.cover->SetEnabled(false); }, {150, 150}, "Panel"},
        {"group not blocking",
         [](Stage& s) {
             // The group's blocking flag decides this, not its alpha; the row with group alpha 0
             // keeps the flag at its default and still hits the cover.
             s.cover->gameObject().AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
         },
         {150, 150},
         "Panel"},
        {"group alpha 0 still blocks",
         [](Stage& s) { s.cover->gameObject().AddComponent<engine::CanvasGroup>()->SetAlpha(0); },
         {150, 150},
         "Cover"},
        {"right edge is outside", [](Stage&) {}, {300, 150}, "Background"},
        {"left edge is inside", [](Stage&) {}, {100, 150}, "Cover"},
        {"higher canvas wins though enabled first",
         [](Stage& s) { s.low->GetComponent<engine::Canvas>()->SetSortingOrder(-1); },
         {150, 150},
         "Top"},
        {"disabled canvas",
         [](Stage& s) { s.low->GetComponent<engine::Canvas>()->SetEnabled(false); },
         {150, 150},
         "Top"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        engine::GameObject* top = nullptr;
        if (std::string(step.expected) == "Top") {
            // Built before the stage: first in enable order.
            top = MakeCanvas("TopCanvas", 0);
            // This 20 unit square spans 140 to 160, so it contains the tested point (150, 150).
            // Being enabled first it would lose a tie, which means the Top rows pass only through
            // the sorting order or the disabled canvas.
            MakeImage("Top", top, Box(140, 140, 20, 20));
        }
        Stage stage;
        step.change(stage);
        EXPECT_EQ(HitName(step.point), step.expected) << step.what;
        // Both trees are removed and a frame is run before the next row, because a canvas left
        // over from one row would compete for the hits of the next.
        if (top) engine::Object::Destroy(top);
        engine::Object::Destroy(stage.low);
        engine.Frames(1);
    }
    // With the full-screen background gone as well, a hit here would mean that a destroyed canvas
    // is still being tested.
    EXPECT_FALSE(EventSystem::IsPointerOverInterface({10, 10})) << "nothing left";

    // Canvases of the same order: the one enabled later is on top.
    engine::GameObject* top = MakeCanvas("TopCanvas", 0);
    MakeImage("Top", top, Box(140, 140, 20, 20));
    Stage stage;
    // The stage's canvas was enabled after TopCanvas and both have order 0, so the cover wins
    // first. Switching TopCanvas off and on makes it the latest one enabled, and the same point
    // then gives the other answer.
    EXPECT_EQ(HitName({150, 150}), "Cover");
    top->GetComponent<engine::Canvas>()->SetEnabled(false);
    top->GetComponent<engine::Canvas>()->SetEnabled(true);
    EXPECT_EQ(HitName({150, 150}), "Top");
}

TEST_F(InterfaceTest, RaycastAllListsHitsTopmostFirst) {
    Stage stage;
    std::vector<engine::Graphic*> hits;
    // (160, 160) is inside the cover, the panel and the background but left of and below the icon,
    // which starts at 250, so three hits are expected. The later sibling comes first and the
    // background, as first child, last.
    EventSystem::RaycastAll({160, 160}, hits);
    std::vector<std::string> names;
    for (auto* g : hits) names.push_back(g->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Cover", "Panel", "Background"}));
    EXPECT_TRUE(EventSystem::IsPointerOverInterface({160, 160}));
}

TEST_F(InterfaceTest, ClicksBubbleToTheNearestSelectable) {
    Stage stage;
    auto* button = stage.panel->gameObject().AddComponent<engine::Button>();
    button->SetTargetGraphic(stage.panel);
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });

    // Click returns the component that took the click. The search starts at the topmost graphic
    // and climbs its parents, so the button on the panel answers for the icon.
    EXPECT_EQ(EventSystem::Click({260, 260}), button)
        << "the icon has no handler; its parent's button takes it";
    EXPECT_EQ(clicks, 1);
    // The climb from the cover goes to the canvas and finds no handler. It does not go on to
    // graphics lying underneath, so the panel's button gets nothing although its rect contains the
    // point.
    EXPECT_EQ(EventSystem::Click({150, 150}), nullptr) << "the cover is a sibling, not a child";
    EXPECT_EQ(clicks, 1);

    // A handler on the icon that is disabled is passed over; one that is not interactable swallows.
    auto* iconToggle = stage.icon->gameObject().AddComponent<engine::Toggle>();
    // The two flags differ in effect: a disabled component lets the climb continue to the button,
    // whereas a non-interactable one still ends it and the button's count stays at 2.
    iconToggle->SetEnabled(false);
    EventSystem::Click({260, 260});
    EXPECT_EQ(clicks, 2);
    iconToggle->SetEnabled(true);
    iconToggle->SetInteractable(false);
    EXPECT_EQ(EventSystem::Click({260, 260}), iconToggle);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(iconToggle->isOn()) << "a non-interactable toggle ignores the click";

    // Press and release must both be over the button.
    iconToggle->SetEnabled(false);
    // The toggle was disabled again just above so that this press reaches the button. No frame
    // runs between press, release and the tint checks, so the tint has to change inside these
    // calls. The release at (500, 900) is over the background, which ends the press without a
    // click.
    EventSystem::PointerDown({260, 260});
    EXPECT_EQ(stage.panel->tint(), button->colors().pressedColor) << "the pressed colour shows while held";
    EventSystem::PointerUp({500, 900});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(stage.panel->tint(), button->colors().normalColor);

    // A CanvasGroup that forbids interaction greys the button and stops presses.
    stage.panel->gameObject().AddComponent<engine::CanvasGroup>()->SetInteractable(false);
    // Press consults the group at once, while the state and tint are read after a frame has run.
    // The group's veto is kept apart from the button's own flag, so lifting it needs no restoring
    // of that flag.
    EXPECT_FALSE(button->Press());
    engine.Frames(1);
    EXPECT_EQ(button->currentState(), engine::Selectable::State::Disabled);
    EXPECT_EQ(stage.panel->tint(), button->colors().disabledColor);
    EXPECT_TRUE(button->interactable()) << "the button's own flag is unchanged";
}

TEST_F(InterfaceTest, EventSystemFeedsClicksFromInput) {
    Stage stage;
    engine::GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* button = stage.panel->gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    engine::Input& input = engine->input();

    // Input is only stored by SetMouse; the frame that follows lets the EventSystem component turn
    // it into a press. Setting down and up without a frame between them would leave no press to be
    // seen.
    input.SetMouse({260, 260}, true);
    engine.Frames(1);
    EXPECT_EQ(EventSystem::pressed(), button);
    input.SetMouse({260, 260}, false);
    engine.Frames(1);
    EXPECT_EQ(clicks, 1);

    input.SetTouches({{7, {260, 260}, {0, 0}, engine::TouchPhase::Began}});
    engine.Frames(1);
    input.SetTouches({{7, {260, 260}, {0, 0}, engine::TouchPhase::Ended}});
    engine.Frames(1);
    EXPECT_EQ(clicks, 2);
    input.SetTouches({{7, {260, 260}, {0, 0}, engine::TouchPhase::Began}});
    engine.Frames(1);
    // Began followed by Canceled must drop the press, so the count stays at the 2 reached by one
    // mouse click and one finished touch.
    input.SetTouches({{7, {260, 260}, {0, 0}, engine::TouchPhase::Canceled}});
    engine.Frames(1);
    EXPECT_EQ(clicks, 2) << "a cancelled touch does not click";
}

TEST_F(InterfaceTest, ToggleValueRules) {
    engine::GameObject* canvas = MakeCanvas("Canvas");
    auto* toggle = MakeRect("Toggle", canvas, Box(0, 0, 50, 50))->AddComponent<engine::Toggle>();
    auto* check = MakeImage("Check", &toggle->gameObject(), Stretch());
    toggle->SetGraphic(check);
    std::vector<bool> seen;
    toggle->onValueChanged().AddListener([&](bool on) { seen.push_back(on); });

    // A new toggle starts on, so this call changes nothing and the listener stays silent.
    toggle->SetIsOn(true);
    EXPECT_TRUE(seen.empty()) << "no change, no notice";
    toggle->SetIsOn(false);
    EXPECT_EQ(check->rendererAlpha(), 0.0f);
    // Skipping the notice does not skip the visuals: the check mark's alpha returns to 1 without
    // an entry in seen.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(check->rendererAlpha(), 1.0f);
    // The toggle's object has no graphic of its own, so the click lands on the stretched Check
    // image and climbs to the toggle. It flips on to off, giving the second false after the one
    // from SetIsOn(false).
    EventSystem::Click({25, 25});
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(check->effectiveColor().a, 0.0f) << "the check mark is not drawn while off";
}

TEST_F(InterfaceTest, SliderValueRules) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    // Besides plain clamping the table covers rounding to whole numbers, 33.6 to 34, and a
    // reversed range: with min 1 and max 0 the limits still hold, so 5 becomes 1 and 0.5 passes
    // unchanged.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2, 1},         {0, 1, false, -1, 0},
        {15, 60, true, 33.6f, 34},   {15, 60, true, 100, 60},     {1, 0, false, 0.5f, 0.5f},
        {1, 0, false, 5, 1},         {0.15f, 1, false, 0, 0.15f},
    };
    engine::GameObject* canvas = MakeCanvas("Canvas");
    for (const Case& c : cases) {
        auto* slider = MakeRect("Slider", canvas, Box(0, 0, 200, 20))->AddComponent<engine::Slider>();
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
        engine::Object::Destroy(&slider->gameObject());
    }

    auto* slider = MakeRect("Slider", canvas, Box(0, 0, 200, 20))->AddComponent<engine::Slider>();
    slider->gameObject().AddComponent<engine::Image>();  // the track catches the press
    auto* fill = &RectOf(MakeRect("Fill", &slider->gameObject(), Stretch()));
    auto* handle = &RectOf(MakeRect("Handle", &slider->gameObject(), Stretch()));
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    std::vector<float> seen;
    slider->onValueChanged().AddListener([&](float v) { seen.push_back(v); });
    // The repeated 0.5 is no change and the 0.75 is set silently, so seen holds a single entry.
    // The silent set still moves the rects: the default range is 0 to 1, so the fill's right
    // anchor goes to 0.75 and its width to 0.75 * 200 = 150.
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    slider->SetValueWithoutNotify(0.75f);
    EXPECT_EQ(seen, std::vector<float>{0.5f}) << "only real changes notify";
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.75f);
    EXPECT_NEAR(fill->screenRect().width, 150, 1e-3f) << "the fill follows the value";

    // The value stands at 0.75, so the new limit pulls it down to 0.6. This counts as a real
    // change and is reported, unlike the silent set before it.
    slider->SetMaxValue(0.6f);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    EXPECT_EQ(seen.back(), 0.6f) << "a narrowed range that moves the value notifies";

    // The track is 200 wide and the range is now 0 to 0.6, so x 50 gives 0.25 * 0.6 = 0.15.
    EventSystem::PointerDown({50, 10});
    EXPECT_NEAR(slider->value(), 0.15f, 1e-5f) << "a press at a quarter of the track";
    // x 200 is the track's right edge, which a hit test counts as outside. The slider moves all
    // the same, so a drag follows the slider that was pressed and not whatever lies under the
    // pointer.
    EventSystem::PointerDrag({200, 10});
    EXPECT_NEAR(slider->value(), 0.6f, 1e-5f) << "dragging past the end clamps";
    EventSystem::PointerUp({200, 10});

    engine::LogCapture log;
    // NaN fails every ordered comparison, so a range clamp alone cannot be relied on to stop it.
    // The slider must keep its old value and log the refusal.
    slider->SetValue(NAN);
    EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
    EXPECT_TRUE(log.Contains("not finite"));
}

TEST_F(InterfaceTest, DropdownValueRules) {
    engine::GameObject* canvas = MakeCanvas("Canvas");
    auto* dropdown = MakeRect("Dropdown", canvas, Box(0, 0, 100, 30))->AddComponent<engine::Dropdown>();
    auto* caption = MakeRect("Caption", &dropdown->gameObject(), Stretch())->AddComponent<engine::Text>();
    dropdown->SetCaptionText(caption);
    // Without options the value is still 0 and the caption is empty, so callers can read both
    // before any list is set.
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(dropdown->captionString(), "");

    std::vector<int> seen;
    dropdown->onValueChanged().AddListener([&](int v) { seen.push_back(v); });
    dropdown->SetOptions({"Low", "Medium", "High"});
    dropdown->SetValue(2);
    EXPECT_EQ(caption->text(), "High");

    engine::LogCapture log;
    // 7 is clamped to index 2, which is already chosen, so it warns but does not notify. -3 is
    // clamped to 0, which is a change, so it warns and notifies. That gives two warnings and the
    // entries 2 and 0.
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value(), 2) << "clamped to the last option";
    dropdown->SetValue(-3);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "does not exist"), 2);
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));

    // This set adds the third entry to seen. The shorter list then forces the value from 2 to 0
    // and rewrites the caption without adding a fourth.
    dropdown->SetValue(2);
    dropdown->SetOptions({"Only"});
    EXPECT_EQ(dropdown->value(), 0) << "a shrinking list never leaves the choice past its end";
    EXPECT_EQ(caption->text(), "Only");
    EXPECT_EQ(seen.size(), 3u) << "replacing options does not notify";

    // The caption is the only graphic here, so it catches the click and passes it up to the
    // dropdown, which opens. Adding an option while the list is open is allowed, and Select both
    // applies the choice, with a notice, and closes the list.
    EventSystem::Click({50, 15});
    EXPECT_TRUE(dropdown->isExpanded());
    dropdown->AddOptions({"Second"});
    dropdown->Select(1);
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(caption->text(), "Second");
    EXPECT_EQ(seen.back(), 1);
}

TEST(InterfaceScene, SceneFileInterfaceIsReadAndHitTested) {
    // The scene file must exist before the engine starts on this folder, so the fixture's
    // ready-made engine is not used. Declared first, the folder is also destroyed last, after the
    // engine that reads from it.
    testing_support::TempContent content;
    // References go by id: the button's target graphic 30 is the Image component beside it, and
    // the click target 4 is the Sound object, whose Toggle is flipped.
    content.Write("scenes/Menu.json", R"({"objects": [
      {"id": 1, "name": "Canvas", "components": [
         {"type": "Canvas", "fields": {"m_sortingOrder": 3}},
         {"type": "CanvasScaler", "fields": {"m_uiScaleMode": "ScaleWithScreenSize", "m_referenceResolution": [1080, 1920],
                                              "m_matchWidthOrHeight": 0.5}}],
       "children": [
         {"id": 2, "name": "Column", "components": [
            {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0]}},
            {"type": "VerticalLayoutGroup", "fields": {"m_padding": {"top": 100}, "m_spacing": 20,
               "m_childAlignment": "UpperCenter", "m_childForceExpandHeight": false}}],
          "children": [
            {"id": 3, "name": "Play", "components": [
               {"type": "RectTransform"},
               {"type": "LayoutElement", "fields": {"m_preferredHeight": 200}},
               {"type": "Image", "id": 30, "fields": {"m_sprite": "Buttons/Play", "m_color": "#FF8000"}},
               {"type": "Button", "fields": {"m_targetGraphic": 30,
                                            "m_onClick": [{"target": 4, "component": "Toggle", "method": "Flip"}]}}]},
            {"id": 4, "name": "Sound", "components": [
               {"type": "RectTransform"},
               {"type": "LayoutElement", "fields": {"m_preferredHeight": 100}},
               {"type": "Image", "fields": {"m_sprite": "../../secrets", "m_fillMethod": "Horizontal", "m_fillAmount": 0.5}},
               {"type": "Toggle", "fields": {"m_isOn": false}}]},
            {"id": 5, "name": "Price", "components": [
               {"type": "RectTransform"},
               {"type": "Text", "fields": {"m_text": "<sprite name=\"Coin\"> 100", "m_fontSize": 32,
                                           "m_alignment": "MiddleCenter", "m_raycastTarget": false}}]}]}]},
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
    ]})");
    testing_support::TestEngine local{content.path()};
    // Capturing starts before the load, because the refused sprite name is reported while the
    // scene is read and the error count at the end covers the whole run.
    engine::LogCapture log;
    ASSERT_NE(local->scenes().LoadScene("Menu"), nullptr);
    local.Frames(1);

    // 540 x 960 against 1080 x 1920: half scale, so the canvas is 1080 x 1920 units.
    auto* play = engine::GameObject::Find("Play");
    auto* sound = engine::GameObject::Find("Sound");
    ASSERT_TRUE(play && sound);
    // Layout values are halved on screen: padding 100 becomes 50, Play's height 200 becomes 100,
    // the spacing 20 becomes 10 and Sound's height 100 becomes 50. The column fills down from y
    // 960, so Play spans 810 to 910 and Sound 750 to 800, which is where the tested points 850 and
    // 775 fall.
    ExpectRect(RectOf(play).screenRect(), {0, 960 - 50 - 100, 540, 100}, "Play below the top padding");
    ExpectRect(RectOf(sound).screenRect(), {0, 960 - 50 - 100 - 10 - 50, 540, 50}, "Sound one spacing lower");
    EXPECT_EQ(HitName({270, 850}), "Play");
    EXPECT_EQ(HitName({270, 775}), "Sound");
    EXPECT_EQ(HitName({270, 100}), "none")
        << "the price text is not a raycast target and nothing else is there";

    auto* image = play->GetComponent<engine::Image>();
    EXPECT_EQ(image->sprite(), "Buttons/Play");
    // Hex 80 is 128, hence 128 / 255 for green, and a colour of six digits gets full alpha.
    EXPECT_EQ(image->color(), (engine::Color{1, 128 / 255.0f, 0, 1}));
    auto* soundImage = sound->GetComponent<engine::Image>();
    EXPECT_EQ(soundImage->sprite(), "") << "a name that climbs out of the sprites folder is dropped";
    EXPECT_TRUE(log.Contains("../../secrets"));
    // Refusing the sprite name must not discard the component's other fields, so the fill settings
    // are still expected.
    EXPECT_EQ(soundImage->fillMethod(), engine::Image::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(soundImage->fillAmount(), 0.5f);
    auto* price = engine::GameObject::Find("Price")->GetComponent<engine::Text>();
    // The markup splits into the sprite tag, whose run carries the name Coin, and the plain text
    // after it.
    ASSERT_EQ(price->runs().size(), 2u);
    EXPECT_EQ(price->runs()[0].text, "Coin");
    EXPECT_EQ(price->alignment(), engine::TextAnchor::MiddleCenter);

    // A tap through the scene's event system runs the button's persistent call.
    auto* toggle = sound->GetComponent<engine::Toggle>();
    EXPECT_FALSE(toggle->isOn());
    // Sound itself is never clicked; its toggle starts off in the file and can only turn on
    // through the call stored in Play's button.
    local->input().SetMouse({270, 850}, true);
    local.Frames(1);
    local->input().SetMouse({270, 850}, false);
    local.Frames(1);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "only the sprite name was refused";
}

TEST_F(InterfaceTest, HitTestsAndUnchangedTextDoNotAllocate) {
    Stage stage;
    auto* text = MakeRect("Label", stage.low, Stretch())->AddComponent<engine::Text>();
    text->SetText("<sprite name=\"Coin\"> 5");
    // The label is the last sibling and stretches over the canvas, so as a raycast target it would
    // hide the cover from the checks below.
    text->SetRaycastTarget(false);
    EventSystem::RaycastTopmost({150, 150});  // runs any pending layout first
    (void)text->runs();

    // Only the measured calls stand between start and stop. Results go into locals and are checked
    // afterwards, since test assertions may allocate, and RaycastTopmost is called directly
    // because HitName builds a string.
    testing_support::StartCountingAllocations();
    engine::Graphic* hit = EventSystem::RaycastTopmost({150, 150});
    const bool over = EventSystem::IsPointerOverInterface({260, 260});
    const size_t runCount = text->runs().size();
    const long allocations = testing_support::StopCountingAllocations();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(hit, stage.cover);
    EXPECT_TRUE(over);
    EXPECT_EQ(runCount, 2u);
}
