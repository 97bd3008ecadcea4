// The widgets' rules: sliders clamp and keep slider, text and live value in step; check boxes show
// live values without firing; dropdowns follow their options; key/value rows; bare widgets.
#include <cmath>
#include <limits>
#include <memory>

#include "DebugMenuFixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/Toggle.h"
#include "modules/debug_menu/DefaultContainer.h"
#include "modules/debug_menu/DefaultLabelWithValue.h"
#include "modules/debug_menu/ui/DefaultDropdown.h"
#include "modules/debug_menu/ui/DefaultFloatSlider.h"
#include "modules/debug_menu/ui/DefaultIntSlider.h"
#include "modules/debug_menu/ui/DefaultLabelWithValue.h"

namespace debug_menu_test {
namespace {

// Drives the widgets through an opened menu: a test describes one page, opens it and then looks
// the widgets up by their concrete type. The engine and the log come from the base fixture.
class WidgetTest : public DebugMenuTest {
protected:
    // Builds one page and opens it.
    void Page(std::function<void(UDM::IContainer&)> build) {
        // The page is added before the menu opens, and its toggle is tapped before the frame runs,
        // so that the widgets exist when the test looks for them. A failed ASSERT_TRUE leaves just
        // this helper; the calling test goes on without an open page.
        AddPage("P", std::move(build));
        OpenMenu();
        ASSERT_TRUE(TapToggle("P"));
        engine.Frames(1);
    }
    template <class W>
    std::vector<W*> All() {
        // The tests index the result in the order in which the widgets were added to the page, and
        // use at(0) so that a missing widget throws instead of reading past the end.
        std::vector<W*> all;
        Menu().gameObject().GetComponentsInChildren(all, true);
        return all;
    }
    // A finger put down on the slider's track at fraction `at` of its width, moved to `to`, lifted.
    void DragSlider(engine::Slider& slider, float at, float to) {
        // The rectangle is read right after this, so a pending layout change has to be applied
        // first; a stale rectangle would put the finger in the wrong place.
        engine::LayoutRebuilder::RebuildPending();
        const engine::Rect r = slider.GetComponent<engine::RectTransform>()->screenRect();
        // Fractions outside 0..1 are allowed and give points beyond the track: 3.0 lies two widths
        // past the right end, -2.0 two widths before the left one.
        const auto point = [&](float f) { return engine::Vec2{r.x + r.width * f, r.y + r.height * 0.5f}; };
        engine::EventSystem::PointerDown(point(at));
        engine.Frames(1);
        engine::EventSystem::PointerDrag(point(to));
        engine.Frames(1);
        engine::EventSystem::PointerUp(point(to));
        engine.Frames(1);
    }
};

TEST_F(WidgetTest, AFloatSliderTakesItsEndsInEitherOrderAndADragPastThemStopsAtTheEnd) {
    std::vector<float> fired;
    Page([&](UDM::IContainer& c) {
        // The ends are given as 5 and 1 and the start value 0.5 lies below both, so the widget has
        // to swap the ends and raise the value to 1.
        c.FloatSlider(0.5f).MinMax(5, 1).OnValueChanged([&](float v) { fired.push_back(v); });
    });
    auto* widget = All<UDM::UI::DefaultFloatSlider>().at(0);
    engine::Slider& slider = *widget->slider();
    EXPECT_EQ(widget->min(), 1.0f);
    EXPECT_EQ(widget->max(), 5.0f);
    EXPECT_EQ(slider.minValue(), 1.0f);
    EXPECT_EQ(slider.maxValue(), 5.0f);
    EXPECT_EQ(slider.value(), 1.0f) << "the start value is brought into range";
    EXPECT_TRUE(fired.empty()) << "nothing fires at start";

    struct Drag {
        float at, to, expected;
    };
    // Both drags start in the middle of the track; the first leaves it on the right, the second on
    // the left. The last fired value is compared, not the number of calls, as one drag may fire
    // several times on its way.
    for (const Drag& d : {Drag{0.5f, 3.0f, 5.0f}, Drag{0.5f, -2.0f, 1.0f}}) {
        fired.clear();
        DragSlider(slider, d.at, d.to);
        ASSERT_FALSE(fired.empty());
        EXPECT_FLOAT_EQ(fired.back(), d.expected);
        EXPECT_FLOAT_EQ(slider.value(), d.expected);
        for (const float v : fired) EXPECT_TRUE(v >= 1.0f && v <= 5.0f) << v;
    }
}

TEST_F(WidgetTest, ALiveFloatSliderFollowsItsValueQuietlyAndPullsItIntoRange) {
    float live = 0.5f;
    std::vector<float> fired;
    Page([&](UDM::IContainer& c) {
        c.FloatSlider([&] { return live; })
            .MinMax(0.15f, 1.0f)
            .ShowValue(true, 2)
            .OnValueChanged([&](float v) {
                fired.push_back(v);
                live = v;
            });
    });
    auto* widget = All<UDM::UI::DefaultFloatSlider>().at(0);
    engine::Slider& slider = *widget->slider();
    struct Step {
        float live;
        std::vector<float> fired;
        float shown;
    };
    // Values inside 0.15..1 are shown and fire nothing. 3.0 is out of range, so the slider fires
    // 1.0 once and the callback stores that in the live value; in the same way -1.0 becomes 0.15.
    const Step steps[] = {{0.5f, {}, 0.5f}, {0.8f, {}, 0.8f}, {3.0f, {1.0f}, 1.0f}, {-1.0f, {0.15f}, 0.15f}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.live);
        fired.clear();
        live = step.live;
        engine.Frames(1);
        EXPECT_EQ(fired, step.fired);
        EXPECT_FLOAT_EQ(slider.value(), step.shown);
    }
    fired.clear();
    // Press and release are at the same point, the middle of the track: 0.15 + 0.5 * 0.85 = 0.575.
    // The move away from 0.15, left by the last step, is the one change that may fire.
    DragSlider(slider, 0.5f, 0.5f);
    ASSERT_EQ(fired.size(), 1u) << "a user move fires once";
    EXPECT_NEAR(fired[0], 0.575f, 0.02f);
    EXPECT_FLOAT_EQ(live, fired[0]);
}

TEST_F(WidgetTest, SliderTextsRoundHalfToEvenAndIntSlidersTruncate) {
    struct Rounding {
        float value;
        int digits;
        const char* text;
    };
    // 0.125, 0.375, 2.5 and 3.5 are exact in binary, so they are true ties and go to the even
    // digit: 0.12, 0.38, 2 and 4. Trailing zeros are dropped, and -0.004 must come out as 0
    // without a minus sign.
    for (const Rounding& r :
         {Rounding{0.125f, 2, "0.12"}, Rounding{0.375f, 2, "0.38"}, Rounding{2.5f, 0, "2"},
          Rounding{3.5f, 0, "4"}, Rounding{1.0f, 2, "1"}, Rounding{-0.004f, 2, "0"}}) {
        EXPECT_EQ(UDM::UI::DefaultFloatSlider::FormatValue(r.value, r.digits), r.text) << r.value;
    }
    struct Truncation {
        float position;
        int value;
    };
    // Conversion cuts towards zero on both sides and turns NaN into 0. 1e12 does not fit an int
    // and is held at 2147483520, the largest float below 2^31, because floats are 128 apart there;
    // the maximum int itself has no float.
    for (const Truncation& t : {Truncation{2.9f, 2}, Truncation{-2.9f, -2}, Truncation{NAN, 0},
                                Truncation{1e12f, std::numeric_limits<int>::max() - 127}}) {
        EXPECT_EQ(UDM::UI::DefaultIntSlider::ToInt(t.position), t.value) << t.position;
    }
    EXPECT_TRUE(UDM::UI::DefaultFloatSlider::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(UDM::UI::DefaultFloatSlider::Approximately(1.0f, 1.0f + 2e-6f));
    EXPECT_TRUE(UDM::UI::DefaultFloatSlider::Approximately(0.0f, std::numeric_limits<float>::denorm_min()));
}

TEST_F(WidgetTest, AnIntSliderShowsWholeValuesAndItsTextFollowsTheLiveValue) {
    int fps = 60;
    std::vector<int> fired;
    Page([&](UDM::IContainer& c) {
        c.IntSlider([&] { return fps; }).MinMax(120, 15).OnValueChanged([&](int v) {
            fired.push_back(v);
            fps = v;
        });
    });
    auto* widget = All<UDM::UI::DefaultIntSlider>().at(0);
    engine::Slider& slider = *widget->slider();
    EXPECT_EQ(widget->min(), 15);
    EXPECT_EQ(widget->max(), 120);
    EXPECT_TRUE(slider.wholeNumbers());
    // The last text found under the slider is taken to be the value text; a text placed after it
    // in the hierarchy would break these checks.
    std::vector<engine::Text*> texts;
    widget->gameObject().GetComponentsInChildren(texts, true);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back()->text(), "60");
    fps = 90;
    engine.Frames(1);
    EXPECT_EQ(texts.back()->text(), "90");
    EXPECT_TRUE(fired.empty());
    DragSlider(slider, 0.5f, 5.0f);
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired.back(), 120);
    EXPECT_EQ(texts.back()->text(), "120");
}

TEST_F(WidgetTest, CheckBoxesShowLiveValuesWithoutFiringAndFireOnTheUsersChange) {
    bool live = true;
    std::vector<std::string> fired;
    Page([&](UDM::IContainer& c) {
        c.CheckBox("fixed", true).OnValueChanged([&](bool v) {
            fired.push_back(std::string("fixed ") + (v ? "on" : "off"));
        });
        c.ToggleButton("live", [&] { return live; }).OnValueChanged([&](bool v) {
            fired.push_back(std::string("live ") + (v ? "on" : "off"));
        });
    });
    auto* fixed = Titled<UDM::UI::DefaultCheckBox>("fixed");
    auto* toggle = Titled<UDM::UI::DefaultCheckBox>("live");
    EXPECT_TRUE(fixed->toggle()->isOn());
    EXPECT_TRUE(toggle->toggle()->isOn());
    live = false;
    engine.Frames(1);
    EXPECT_FALSE(toggle->toggle()->isOn());
    EXPECT_TRUE(fired.empty()) << "shown, not fired";

    // Each tap turns over what is shown at that moment: the fixed box goes from on to off, while
    // the other has already followed `live` to off and so goes to on. Its callback does not write
    // `live`, which the last check depends on.
    ASSERT_NE(Tap(*fixed), nullptr);
    ASSERT_NE(Tap(*toggle), nullptr);
    EXPECT_EQ(fired, (std::vector<std::string>{"fixed off", "live on"}));
    EXPECT_FALSE(fixed->value());
    engine.Frames(1);
    EXPECT_FALSE(toggle->toggle()->isOn()) << "the live value wins again: nobody changed it";
}

TEST_F(WidgetTest, AnEnumerationDropdownListsItsValuesInOrderAndARowChoosesOne) {
    std::vector<engine::TextAnchor> fired;
    Page([&](UDM::IContainer& c) {
        c.Dropdown<engine::TextAnchor>(engine::TextAnchor::MiddleCenter)
            .OnValueChanged([&](const engine::TextAnchor& v) { fired.push_back(v); });
    });
    auto* widget = All<UDM::UI::DefaultDropdown>().at(0);
    engine::Dropdown& dropdown = *widget->dropdown();
    // The options come from the enumeration's name table, in its order: MiddleCenter is the fifth
    // of nine names and has index 4.
    ASSERT_EQ(dropdown.options().size(), std::size(engine::EnumNames<engine::TextAnchor>::kNames));
    EXPECT_EQ(dropdown.options().front(), "UpperLeft");
    EXPECT_EQ(dropdown.options().back(), "LowerRight");
    EXPECT_EQ(dropdown.value(), 4);
    EXPECT_EQ(dropdown.captionString(), "MiddleCenter");
    EXPECT_TRUE(fired.empty());

    ASSERT_NE(Tap(dropdown), nullptr);
    engine.Frames(1);
    ASSERT_EQ(widget->optionRowCount(), 9) << "the open list shows a row per option";
    auto* row = Titled<UDM::UI::DefaultButton>("LowerLeft");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(Tap(*row), nullptr);
    engine.Frames(1);
    EXPECT_EQ(fired, std::vector<engine::TextAnchor>{engine::TextAnchor::LowerLeft});
    EXPECT_EQ(dropdown.captionString(), "LowerLeft");
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_EQ(widget->optionRowCount(), 0);
}

TEST_F(WidgetTest, ADropdownFollowsItsOptionsAndAnEmptyListChoosesNothing) {
    std::vector<std::string> fired;
    UDM::IDropdown<std::string>* names = nullptr;
    UDM::IDropdown<int>* empty = nullptr;
    std::vector<int> emptyFired;
    Page([&](UDM::IContainer& c) {
        // Naming changes just the texts shown; the callback still gets the plain option, "x" and
        // not "<x>". It is set after the options and must be applied to them too.
        names = &c.Dropdown<std::string>("c", {"a", "b", "c"})
                     .CustomNaming([](const std::string& s) { return "<" + s + ">"; })
                     .OnValueChanged([&](const std::string& v) { fired.push_back(v); });
        empty = &c.Dropdown<int>(7, {}).OnValueChanged([&](const int& v) { emptyFired.push_back(v); });
    });
    auto widgets = All<UDM::UI::DefaultDropdown>();
    engine::Dropdown& named = *widgets.at(0)->dropdown();
    EXPECT_EQ(named.options(), (std::vector<std::string>{"<a>", "<b>", "<c>"}));
    EXPECT_EQ(named.value(), 2);
    // The chosen "c" had index 2 and the new list ends at index 1, so the choice falls back to 0.
    // This changes the value without a tap, and the callback still fires.
    names->ProvideNewOptions(std::vector<std::string>{"x", "y"});
    EXPECT_EQ(named.value(), 0) << "the selected index is gone: back to the first";
    EXPECT_EQ(fired, std::vector<std::string>{"x"});

    EXPECT_EQ(log.Count("A dropdown has no options"), 1);
    engine::Dropdown& none = *widgets.at(1)->dropdown();
    EXPECT_TRUE(none.options().empty());
    ASSERT_NE(Tap(none), nullptr);
    engine.Frames(2);
    EXPECT_EQ(widgets.at(1)->optionRowCount(), 0);
    empty->ProvideNewOptions(std::vector<int>{3});
    EXPECT_EQ(emptyFired, std::vector<int>{3}) << "the first option arrives and is taken";
}

TEST_F(WidgetTest, KeyValueRowsGetOneColonAndRebuildTheirTextWhenTheValueChanges) {
    struct Key {
        const char* key;
        const char* shown;
    };
    // The last character decides: "a::" stays as it is, while "x: y" has a colon inside and still
    // gets one at the end. An empty key becomes a lone colon.
    for (const Key& k : {Key{"Per hour", "Per hour:"}, Key{"Max:", "Max:"}, Key{"", ":"}, Key{"a::", "a::"},
                         Key{"x: y", "x: y:"}}) {
        EXPECT_EQ(UDM::DefaultLabelWithValue<int>::KeyText(k.key), k.shown) << k.key;
    }
    float money = 1500;
    Page([&](UDM::IContainer& c) {
        // This row reads its value through a function and is redrawn when the result changes. The
        // next one holds the constant 42, and its naming, given after the row was made, must still
        // reach the text.
        c.LabelValue<float>("Per hour", std::function<float()>([&] { return money; }));
        c.LabelValue<int>("Fixed:", 42).CustomNaming([](const int& v) { return "#" + std::to_string(v); });
    });
    auto rows = All<UDM::UI::DefaultLabelWithValue>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->keyTextComponent()->text(), "Per hour:");
    EXPECT_EQ(rows[0]->valueTextComponent()->text(), "1500");
    EXPECT_EQ(rows[1]->keyTextComponent()->text(), "Fixed:");
    EXPECT_EQ(rows[1]->valueTextComponent()->text(), "#42");
    money = 2.5f;
    engine.Frames(1);
    EXPECT_EQ(rows[0]->valueTextComponent()->text(), "2.5");
}

TEST_F(WidgetTest, WithoutTemplatesWidgetsAreMadeBareAndStillWork) {
    engine::GameObject* holder = engine::GameObject::Create("Section");
    auto* section = holder->AddComponent<UDM::MenuSection>();
    // The null pointer stands for the absent templates, so the container makes its widgets without
    // them and logs the missing kind.
    UDM::DefaultContainer container(*section, holder->transform(), nullptr);
    int clicks = 0;
    auto& first = container.Button("one").OnClick([&] { ++clicks; });
    container.Button("two");
    container.Separator();
    dynamic_cast<UDM::UI::DefaultButton&>(first).Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log.Count("No 'button' template"), 1) << "once per kind";
    EXPECT_EQ(log.Count("No 'separator' template"), 1);
    container.Section("sub", [](UDM::IContainer& c) { c.Label("inside"); });
    engine.Frames(1);
    // The separator is not among the four: without its template it adds no child.
    EXPECT_EQ(holder->transform().children().size(), 4u) << "two buttons, the sub-section and its toggle";
}

}  // namespace
}  // namespace debug_menu_test
