// The shipped HUD on screens of several shapes: the panels stay inside the safe area without
// covering each other, and happiness is shown beside the counters.
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/app/PlayThroughFixture.h"

namespace {

// One screen to try. The name also becomes the end of the test's name, so it must be unique and
// made of letters and digits.
struct ScreenCase {
    const char* name;
    int width, height;
    int left, top, right, bottom;  // pixels the device keeps for itself
};

class HudOnScreens : public testing_support::PlayThroughFixture,
                     public ::testing::WithParamInterface<ScreenCase> {};

// A missing object is reported and gives an empty rectangle, so the remaining panels are still
// checked; the empty one then fails the width check too. An object that is found must have a
// RectTransform.
engine::Rect RectOf(const char* name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    EXPECT_NE(object, nullptr) << name;
    return object ? object->GetComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
}

// The comparisons are strict, so panels that just touch do not overlap: one ending at x 100 and
// another starting there are fine.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_P(HudOnScreens, PanelsShareTheSafeAreaWithoutOverlapping) {
    const ScreenCase& c = GetParam();
    engine::Screen::SetSize(c.width, c.height);
    // Turns the four margins into a rectangle measured from the lower left, which is why the
    // bottom margin becomes y. With 60 at the top and 40 at the bottom of 540 x 960 it is (0, 40,
    // 540, 860).
    engine::Application::MutableFacts().safeArea = {static_cast<float>(c.left), static_cast<float>(c.bottom),
                                                    static_cast<float>(c.width - c.left - c.right),
                                                    static_cast<float>(c.height - c.top - c.bottom)};
    // The new size and safe area are set before these frames, and the rectangles are read after
    // them, so the layout has had time to follow.
    engine.Frames(3, 0.05f);
    const engine::Rect safe = engine::Screen::safeArea();
    // The money counter's change text shows under it for a moment after money moves.
    engine::GameObject* change = nullptr;
    for (engine::Transform* child : engine::GameObject::Find("Money Counter")->transform().children())
        if (child->gameObject().name() == "Money Change") change = &child->gameObject();
    ASSERT_NE(change, nullptr);
    // The rectangle is taken without asking whether the text is showing, so the space is kept
    // clear at all times.
    const engine::Rect changeRect = change->GetComponent<engine::RectTransform>()->screenRect();
    // The money counter must stay first: the loop skips index 0 when checking against the change
    // text, which is the counter's own child.
    const std::vector<const char*> panels = {"Money Counter", "Population Counter", "Sound Toggle",
                                             "Happiness"};
    for (size_t i = 0; i < panels.size(); ++i) {
        const engine::Rect r = RectOf(panels[i]);
        // Half a pixel is allowed for rounding in the layout.
        EXPECT_GE(r.x, safe.x - 0.5f) << panels[i];
        EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.5f) << panels[i];
        EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.5f) << panels[i];
        EXPECT_GT(r.width, 40.0f) << panels[i] << " keeps a usable size";
        // Starting at i + 1 compares each pair once and no panel with itself.
        for (size_t j = i + 1; j < panels.size(); ++j)
            EXPECT_FALSE(Overlap(r, RectOf(panels[j]))) << panels[i] << " and " << panels[j];
        if (i > 0) {
            EXPECT_FALSE(Overlap(r, changeRect)) << panels[i] << " under the money's change text";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HudOnScreens,
                         ::testing::Values(ScreenCase{"Portrait", 540, 960, 0, 0, 0, 0},
                                           ScreenCase{"PortraitNotchAndHomeBar", 540, 960, 0, 60, 0, 40},
                                           ScreenCase{"SidewaysWithNotch", 960, 540, 80, 0, 40, 30},
                                           ScreenCase{"NarrowNotchOnTheLeft", 480, 960, 70, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

using HudTest = testing_support::PlayThroughFixture;

TEST_F(HudTest, HappinessIsShownWithItsFace) {
    // Twenty frames of 0.2 s make 4 seconds of game time.
    engine.Frames(20, 0.2f);  // the calculator's first interval has passed
    engine::GameObject* happiness = Named("Happiness");
    ASSERT_NE(happiness, nullptr);
    const engine::Text* value = happiness->GetComponentInChildren<engine::Text>();
    const engine::Image* icon = nullptr;
    for (engine::Transform* child : happiness->transform().children())
        if (child->gameObject().name() == "Icon") icon = child->gameObject().GetComponent<engine::Image>();
    ASSERT_TRUE(value && icon);
    // The expected text is built from the game's dumped state, so this compares what is shown with
    // what is calculated, not with a fixed number.
    EXPECT_EQ(value->text(), std::to_string(Dump()["happiness"].get<int>()) + "%");
    EXPECT_EQ(icon->sprite(), "HappinessHigh") << "a city without fires or damaged roads is happy";
}

}  // namespace
