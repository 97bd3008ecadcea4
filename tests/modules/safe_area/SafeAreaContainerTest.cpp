/*
 * Checks how a container below a canvas insets itself from the screen's unsafe bands, and when it
 * works that out again. The tests write screen facts into engine-wide state, build a canvas with a
 * container under it, run frames and read the offsets back. A change detector on the canvas raises
 * an event the containers listen to, so new facts reach an enabled container with the next frame.
 * Enabling a container lays it out at once, which is why the facts are set before the canvas and
 * container are made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "modules/safe_area/CanvasChangeDetector.h"
#include "modules/safe_area/SafeAreaContainer.h"
#include "modules/safe_area/SafeAreaTypes.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace Brisk::SafeArea;
using engine::Rect;
using engine::ScreenOrientation;
using engine::Vec2;
using Side = ASafeArea::Side;

// The safe area is in pixels and measured from the bottom left, so the top band is the screen
// height less y less the safe height: 2532 - 68 - 2370 = 94 pixels. These are plain writes that
// notify nobody; an enabled container sees them once a frame runs.
void SetScreen(int width, int height, Rect safeArea, ScreenOrientation orientation) {
    engine::ApplicationFacts& facts = engine::Application::MutableFacts();
    facts.screenWidth = width;
    facts.screenHeight = height;
    facts.safeArea = safeArea;
    facts.orientation = orientation;
}

// Counts recomputations, to see that containers work only when something changed.
class CountingSafeArea final : public ASafeArea {
public:
    int prepares = 0;
    int layouts = 0;

protected:
    void Prepare() override { ++prepares; }
    void UpdateLayoutTracker() override {}
    // Counting replaces the work of this step, yet the base class still fills in offset(), and the
    // recompute test reads both.
    void UpdateAnchors() override { ++layouts; }
};

class SafeAreaTest : public ::testing::Test {
protected:
    // Several tests provoke warnings on purpose. They stay off stderr, while LogCapture can still
    // count them.
    void SetUp() override { engine::Log::SetEchoToStderr(false); }

    // The scale factor is the number of pixels in one canvas unit, so at 2 a band of 100 pixels
    // becomes an inset of 50. Tests that make a canvas for every case destroy it again before the
    // next one.
    engine::Canvas* MakeCanvas(float scaleFactor) {
        auto* canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
        canvas->SetScaleFactor(scaleFactor);
        return canvas;
    }

    template <class T = SafeAreaContainer>
    T* MakeSafeArea(engine::Transform* parent, const char* name = "Safe") {
        engine::GameObject* go = engine::GameObject::Create(name);
        // The parent is set before the component is added, because adding enables it and enabling
        // looks for the canvas straight away. A null parent leaves the container without a canvas
        // until something moves it under one.
        if (parent) go->transform().SetParent(parent, false);
        return go->AddComponent<T>();
    }

    // Writes all four sides on every call: a letter that is absent turns its side off, so "LRT"
    // stops following the bottom. The margins go to the top alone; the other sides get the
    // defaults of SetSide.
    static void SetSides(ASafeArea& area, const char* sides, float minTop = 0, float addTop = 0) {
        const std::string s = sides;
        area.SetSide(Side::Left, s.find('L') != std::string::npos);
        area.SetSide(Side::Right, s.find('R') != std::string::npos);
        area.SetSide(Side::Bottom, s.find('B') != std::string::npos);
        area.SetSide(Side::Top, s.find('T') != std::string::npos, minTop, addTop);
    }

    testing_support::TestEngine m_engine;
};

TEST_F(SafeAreaTest, ContainerIsInsetByTheScreensUnsafeBandsInCanvasUnits) {
    struct Case {
        const char* name;
        int width, height;
        Rect safeArea;
        ScreenOrientation orientation;
        float scaleFactor;
        const char* sides;
        float minTop, addTop;
        // Varied between cases because the inset must not depend on it: with stretched anchors, a
        // size and position worked out for one pivot would put the rect elsewhere for another.
        Vec2 pivot;
        // Each expected inset is the larger of the band and the minimum margin, plus the extra
        // margin, and 0 for a side that is not followed. With a 100 pixel notch at scale 2, a
        // minimum of 20 and an extra of 10, the top is max(50, 20) + 10 = 60.
        float left, right, bottom, top;  // expected, canvas units
    };
    const auto portrait = ScreenOrientation::Portrait;
    const auto landscape = ScreenOrientation::LandscapeLeft;
    // The last case has a safe area 200 pixels wider than the screen, so the right band comes out
    // as 1000 - 0 - 1200 = -200 and must be held at 0, or the container would stick out past the
    // edge.
    const Case cases[] = {
        {"notch, top only",
         1080,
         2340,
         {0, 0, 1080, 2240},
         portrait,
         2,
         "T",
         0,
         0,
         {0.5f, 0.5f},
         0,
         0,
         0,
         50},
        {"notch, every side", 1080, 2340, {0, 0, 1080, 2240}, portrait, 2, "LRBT", 0, 0, {0, 1}, 0, 0, 0, 50},
        {"notch and home bar",
         1170,
         2532,
         {0, 68, 1170, 2370},
         portrait,
         2,
         "LRBT",
         0,
         0,
         {0.5f, 0.5f},
         0,
         0,
         34,
         47},
        {"home bar, bottom not followed",
         1170,
         2532,
         {0, 68, 1170, 2370},
         portrait,
         2,
         "LRT",
         0,
         0,
         {0.5f, 0.5f},
         0,
         0,
         0,
         47},
        {"landscape, cut-outs both sides",
         2340,
         1080,
         {100, 40, 2140, 1040},
         landscape,
         2,
         "LRBT",
         0,
         0,
         {0.25f, 0.75f},
         50,
         50,
         20,
         0},
        {"landscape, sides only",
         2400,
         1080,
         {120, 60, 2160, 1020},
         landscape,
         1,
         "LR",
         0,
         0,
         {0.5f, 0.5f},
         120,
         120,
         0,
         0},
        {"no cut-out", 540, 960, {0, 0, 540, 960}, portrait, 1, "LRBT", 0, 0, {0.5f, 0.5f}, 0, 0, 0, 0},
        {"no cut-out, minimum top",
         540,
         960,
         {0, 0, 540, 960},
         portrait,
         1,
         "T",
         20,
         0,
         {0.5f, 0.5f},
         0,
         0,
         0,
         20},
        {"no cut-out, minimum and extra",
         540,
         960,
         {0, 0, 540, 960},
         portrait,
         1,
         "T",
         20,
         10,
         {0.5f, 0.5f},
         0,
         0,
         0,
         30},
        {"notch beats the minimum",
         1080,
         2340,
         {0, 0, 1080, 2240},
         portrait,
         2,
         "T",
         20,
         10,
         {0.5f, 0.5f},
         0,
         0,
         0,
         60},
        {"safe area wider than the screen",
         1000,
         500,
         {0, 0, 1200, 500},
         landscape,
         1,
         "LRBT",
         0,
         0,
         {0.5f, 0.5f},
         0,
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScreen(c.width, c.height, c.safeArea, c.orientation);
        engine::Canvas* canvas = MakeCanvas(c.scaleFactor);
        auto* safe = MakeSafeArea(&canvas->transform());
        engine::RectTransform& rect = *safe->GetComponent<engine::RectTransform>();
        rect.SetPivot(c.pivot);
        SetSides(*safe, c.sides, c.minTop, c.addTop);
        // The sides and the pivot were changed after the container had laid itself out on being
        // added, so a frame runs before the result is read.
        m_engine.Frames(1);

        EXPECT_NEAR(safe->offset().left, c.left, 1e-3f);
        EXPECT_NEAR(safe->offset().right, c.right, 1e-3f);
        EXPECT_NEAR(safe->offset().bottom, c.bottom, 1e-3f);
        EXPECT_NEAR(safe->offset().top, c.top, 1e-3f);
        // The insets must be expressed through the offsets from fully stretched anchors, so both
        // anchors stay at the corners of the parent whatever the bands are.
        EXPECT_EQ(rect.anchorMin(), Vec2(0, 0));
        EXPECT_EQ(rect.anchorMax(), Vec2(1, 1));
        // On screen the container is the full screen less the insets, in pixels.
        const Rect onScreen = rect.screenRect();
        const float k = c.scaleFactor;
        EXPECT_NEAR(onScreen.x, c.left * k, 1e-2f);
        EXPECT_NEAR(onScreen.y, c.bottom * k, 1e-2f);
        // For the first notch and home bar case the height is 2532 - (34 + 47) * 2 = 2370, the
        // height of the safe area itself.
        EXPECT_NEAR(onScreen.width, static_cast<float>(c.width) - (c.left + c.right) * k, 1e-2f);
        EXPECT_NEAR(onScreen.height, static_cast<float>(c.height) - (c.bottom + c.top) * k, 1e-2f);
        // The canvas takes its container and detector with it, and the extra frame finishes the
        // removal before the next case rewrites the screen facts.
        engine::Object::Destroy(&canvas->gameObject());
        m_engine.Frames(1);
    }
}

TEST_F(SafeAreaTest, ScaleFromACanvasScalerOrAScaledParentIsHonoured) {
    // 200 pixels of notch on a screen twice the reference size.
    SetScreen(2160, 3840, {0, 0, 2160, 3640}, ScreenOrientation::Portrait);
    // The scale of 1 given here is replaced by the scaler: 2160 / 1080 and 3840 / 1920 are both 2,
    // so width and height agree on the result.
    engine::Canvas* canvas = MakeCanvas(1);
    auto* scaler = canvas->gameObject().AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    auto* direct = MakeSafeArea(&canvas->transform(), "Direct");

    // Inside a parent drawn at twice its size the inset is still the cut-out's 200 pixels on screen.
    engine::GameObject* zoomed = engine::GameObject::Create("Zoomed");
    zoomed->transform().SetParent(&canvas->transform(), false);
    // The parent is stretched over the whole canvas with its pivot at the bottom left, so scaling
    // it by 2 keeps that corner in place and pushes the top edge up. The two bottom edges can then
    // be compared directly.
    auto& zoomedRect = engine::RectTransform::Require(*zoomed);
    zoomedRect.SetAnchorMin({0, 0});
    zoomedRect.SetAnchorMax({1, 1});
    zoomedRect.SetSizeDelta({0, 0});
    zoomedRect.SetPivot({0, 0});
    zoomed->transform().SetLocalScale({2, 2, 1});
    auto* nested = MakeSafeArea(&zoomed->transform(), "Nested");
    m_engine.Frames(1);

    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    // 200 pixels at scale 2 are 100 units. The nested container sits under a further scale of 2,
    // so its own units are worth 4 pixels and it needs 50.
    EXPECT_NEAR(direct->offset().top, 100.0f, 1e-3f);
    EXPECT_NEAR(nested->offset().top, 50.0f, 1e-3f);
    Vec2 outer[4], inner[4];
    zoomedRect.GetWorldCorners(outer);
    nested->GetComponent<engine::RectTransform>()->GetWorldCorners(inner);
    // Corner 1 is at the top and corner 0 at the bottom. The gap is measured in world space, where
    // the 50 local units come back to 50 * 2 * 2 = 200.
    EXPECT_NEAR(outer[1].y - inner[1].y, 200.0f, 1e-2f);
    EXPECT_NEAR(inner[0].y, outer[0].y, 1e-2f);
}

TEST_F(SafeAreaTest, DetectorRaisesOncePerChange) {
    struct Case {
        const char* name;
        void (*change)(engine::Canvas&);
        // Raises expected on top of the one that the first frame always gives.
        int raised;
    };
    // Each change touches one input of the detector by itself, to show that none of them depends
    // on another one changing too.
    const Case cases[] = {
        {"nothing", [](engine::Canvas&) {}, 0},
        {"rotation", [](engine::Canvas&) { engine::Screen::SetSize(2340, 1080); }, 1},
        {"orientation only",
         [](engine::Canvas&) {
             engine::Application::MutableFacts().orientation = ScreenOrientation::PortraitUpsideDown;
         },
         1},
        {"safe area only", [](engine::Canvas&) { engine::Application::MutableFacts().safeArea.height -= 30; },
         1},
        {"scale factor", [](engine::Canvas& c) { c.SetScaleFactor(3); }, 1},
        {"canvas moved",
         [](engine::Canvas& c) {
             c.transform().SetLocalPosition({0, 4, 0});
         },
         1},
        // One pixel at scale 2 is half a canvas unit: below the threshold.
        {"half a unit", [](engine::Canvas&) { engine::Application::MutableFacts().screenWidth += 1; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScreen(1080, 2340, {0, 0, 1080, 2240}, ScreenOrientation::Portrait);
        engine::Canvas* canvas = MakeCanvas(2);
        CanvasChangeDetector& detector = CanvasChangeDetector::GetDetector(*canvas);
        // Asking twice must return the same detector, since containers on one canvas share it; a
        // second one would report every change twice.
        EXPECT_EQ(&CanvasChangeDetector::GetDetector(*canvas), &detector);
        int raised = 0;
        detector.OnChanged.AddListener([&raised] { ++raised; });
        // Three frames rather than one, so that a detector which kept on raising without a change
        // would be caught. The same holds after the change below.
        m_engine.Frames(3);
        EXPECT_EQ(raised, 1) << "the first frame always reports";
        c.change(*canvas);
        m_engine.Frames(3);
        EXPECT_EQ(raised, 1 + c.raised);
        engine::Object::Destroy(&canvas->gameObject());
        m_engine.Frames(1);
    }
}

TEST_F(SafeAreaTest, ContainersRecomputeOnlyAfterAChange) {
    SetScreen(1080, 2340, {0, 0, 1080, 2240}, ScreenOrientation::Portrait);
    engine::Canvas* canvas = MakeCanvas(2);
    auto* first = MakeSafeArea<CountingSafeArea>(&canvas->transform(), "First");
    auto* second = MakeSafeArea<CountingSafeArea>(&canvas->transform(), "Second");
    // No frame has run yet, so this single layout comes from adding the component.
    EXPECT_EQ(first->layouts, 1) << "enabling lays out at once";
    m_engine.Frames(1);
    // The first frame may add a layout of its own, because the detector reports on it. Later
    // counts are therefore compared with this value and not with a fixed number.
    const int settled = first->layouts;
    // Idle frames must cost nothing: neither a recomputation nor a single allocation in ten
    // frames.
    testing_support::StartCountingAllocations();
    m_engine.Frames(10);
    EXPECT_EQ(testing_support::StopCountingAllocations(), 0);
    EXPECT_EQ(first->layouts, settled);

    // Rotating: a notch now on the left, the next frame recomputes each container once.
    SetScreen(2340, 1080, {100, 0, 2240, 1080}, ScreenOrientation::LandscapeLeft);
    m_engine.Frames(1);
    // Size, safe area and orientation all changed together, yet this is one change for the
    // detector and so one layout for each container.
    EXPECT_EQ(first->layouts, settled + 1);
    EXPECT_EQ(second->layouts, settled + 1);
    // The 100 pixel band has moved from the top to the left: 100 / 2 = 50, and 1080 - 0 - 1080
    // leaves nothing at the top.
    EXPECT_NEAR(first->offset().left, 50.0f, 1e-3f);
    EXPECT_NEAR(first->offset().top, 0.0f, 1e-3f);
    m_engine.Frames(5);
    EXPECT_EQ(second->layouts, settled + 1);
}

TEST_F(SafeAreaTest, DisablingLetsGoOfTheDetectorAndTheRect) {
    SetScreen(1080, 2340, {0, 0, 1080, 2240}, ScreenOrientation::Portrait);
    engine::Canvas* canvas = MakeCanvas(2);
    auto* safe = MakeSafeArea(&canvas->transform());
    CanvasChangeDetector* detector = safe->changeDetector();
    ASSERT_NE(detector, nullptr);
    EXPECT_EQ(safe->rootCanvas(), canvas);
    auto* rect = safe->GetComponent<engine::RectTransform>();
    // While enabled, the container is registered as the driver of its rect and marks the
    // properties it controls, here tested by the left anchor.
    EXPECT_EQ(rect->driver(), safe);
    EXPECT_TRUE(engine::HasAny(rect->driven(), engine::DrivenProperties::AnchorMinX));
    EXPECT_EQ(detector->OnChanged.listenerCount(), 1);

    safe->SetEnabled(false);
    // Disabling must undo both registrations: a listener left behind would go on recomputing, and
    // a driver left behind would still claim the rect.
    EXPECT_EQ(detector->OnChanged.listenerCount(), 0);
    EXPECT_EQ(rect->driver(), nullptr);
    EXPECT_EQ(rect->driven(), engine::DrivenProperties::None);
    // A disabled container keeps its last layout through changes.
    const float top = safe->offset().top;
    // The top band is now 200 pixels, but nobody is listening, so the old 50 units must survive
    // the frames.
    engine::Application::MutableFacts().safeArea.height -= 100;
    m_engine.Frames(2);
    EXPECT_EQ(safe->offset().top, top);

    safe->SetEnabled(true);
    // No frame runs in between: enabling subscribes again, to the same detector, and catches up
    // with the missed change at once, 200 / 2 = 100.
    EXPECT_EQ(detector->OnChanged.listenerCount(), 1);
    EXPECT_NEAR(safe->offset().top, 100.0f, 1e-3f);
}

TEST_F(SafeAreaTest, ContainerMovedIntoACanvasLaterFindsIt) {
    SetScreen(1080, 2340, {0, 0, 1080, 2240}, ScreenOrientation::Portrait);
    auto* safe = MakeSafeArea(nullptr);
    // Frames without a canvas must pass without harm and leave the container waiting.
    m_engine.Frames(2);
    EXPECT_EQ(safe->rootCanvas(), nullptr);
    engine::Canvas* canvas = MakeCanvas(2);
    // A canvas has no detector of its own accord; the container that finds the canvas causes one
    // to be added, as the checks after the move show.
    EXPECT_EQ(canvas->GetComponent<CanvasChangeDetector>(), nullptr);
    safe->transform().SetParent(&canvas->transform(), false);
    m_engine.Frames(1);
    EXPECT_EQ(safe->rootCanvas(), canvas);
    ASSERT_NE(canvas->GetComponent<CanvasChangeDetector>(), nullptr);
    EXPECT_EQ(canvas->GetComponent<CanvasChangeDetector>()->OnChanged.listenerCount(), 1);
    EXPECT_NEAR(safe->offset().top, 50.0f, 1e-3f);
}

TEST_F(SafeAreaTest, BadMarginsAndUnreadableSafeAreasFallBackWithALogLine) {
    SetScreen(1080, 2340, {0, 0, 1080, 2240}, ScreenOrientation::Portrait);
    engine::Canvas* canvas = MakeCanvas(2);
    auto* safe = MakeSafeArea(&canvas->transform());
    m_engine.Frames(1);
    engine::LogCapture log;
    // The negative minimum and the NaN extra are each replaced by 0 with a warning of their own,
    // while the side itself stays on.
    safe->SetSide(Side::Top, true, -5, std::nanf(""));
    EXPECT_EQ(safe->minMargin(Side::Top), 0.0f);
    EXPECT_EQ(safe->addMargin(Side::Top), 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "top minimum margin -5"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "top extra margin nan"), 1);

    // A safe area that is not a number keeps the last good insets.
    engine::Application::MutableFacts().safeArea.height = std::nanf("");
    // Several frames run with the bad value, so that a warning repeated per frame would show up in
    // the count below.
    m_engine.Frames(3);
    EXPECT_NEAR(safe->offset().top, 50.0f, 1e-3f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "are not numbers"), 1) << "logged once, not every frame";
    // A readable value must be taken up again after the bad one: 2340 - 2140 = 200 pixels, 100
    // units.
    engine::Application::MutableFacts().safeArea.height = 2140;
    m_engine.Frames(1);
    EXPECT_NEAR(safe->offset().top, 100.0f, 1e-3f);
}

TEST_F(SafeAreaTest, ReadFromSceneData) {
    // The types must be known by name before the scene text is built, since the text refers to
    // SafeAreaContainer as a string.
    RegisterSafeAreaTypes();
    SetScreen(1080, 2340, {0, 60, 1080, 2180}, ScreenOrientation::Portrait);
    // Opened before the build so that a warning about the margins in the scene is caught, whether
    // it comes while reading or on waking up.
    engine::LogCapture log;
    auto roots = engine::SceneBuilder::BuildFromText(
        R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "fields": {"m_scaleFactor": 2}}],
            "children": [{"name": "Safe", "components": [{"type": "SafeAreaContainer", "fields": {
                "m_hasLeftSafeArea": false, "m_hasRightSafeArea": false,
                "m_hasBottomSafeArea": true, "m_minBottomMargin": -3, "m_addBottomMargin": 4,
                "m_hasTopSafeArea": true, "m_minTopMargin": 60}}]}]}]})",
        "test.json", nullptr, nullptr, m_engine->resources());
    for (engine::GameObject* root : roots) engine::SceneBuilder::WakeUp(root);
    ASSERT_EQ(roots.size(), 1u);
    auto* safe = roots[0]->transform().GetChild(0)->gameObject().GetComponent<SafeAreaContainer>();
    ASSERT_NE(safe, nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "bottom minimum margin -3"), 1);
    m_engine.Frames(1);
    // The minimum of -3 counts as 0, so the bottom is the 60 pixel band at scale 2 plus the extra
    // 4.
    EXPECT_FLOAT_EQ(safe->offset().bottom, 4.0f + 30.0f);
    // The top band is 2340 - 60 - 2180 = 100 pixels, or 50 units, and here the minimum of 60 is
    // the larger.
    EXPECT_FLOAT_EQ(safe->offset().top, 60.0f);
    EXPECT_FLOAT_EQ(safe->offset().left, 0.0f);
}

}  // namespace
