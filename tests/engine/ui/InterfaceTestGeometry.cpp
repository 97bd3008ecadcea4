// Rect geometry, canvas scaling and rich-text runs.
#include <cmath>
#include <optional>

#include "engine/platform/Log.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/InterfaceFixture.h"

using namespace interface_test;
using engine::Rect;
using engine::Vec2;

// Each row is laid out on a 540 x 960 screen, and RectSpec lists anchorMin, anchorMax, pivot, size
// delta and anchored position in that order. For the insets row the anchors span the whole canvas,
// so the width is 540 - 40 = 500. The pivot sits at 270 - 10 = 260, which puts the left edge at
// 260 - 250 = 10.
TEST_F(InterfaceTest, AnchorsPivotAndSizeGiveScreenRects) {
    struct Case {
        const char* name;
        float scale;
        std::optional<RectSpec> parent;
        RectSpec child;
        Rect expected;  // screen pixels
    };
    // Positions count from the bottom-left with y upwards. In the pivot row the box's bottom-right
    // corner lands on the screen centre (270, 480), so its left edge is 270 - 200 = 70. In the
    // nested corner row the anchor is the parent's bottom-right corner (400, 200), giving x = 400
    // - 50 = 350 and y = 200 + 10 = 210.
    const Case cases[] = {
        {"stretch", 1, {}, Stretch(), {0, 0, 540, 960}},
        {"stretch with insets",
         1,
         {},
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {-10, -10}},
         {10, 20, 500, 900}},
        {"bottom-left corner", 1, {}, Box(5, 6, 100, 50), {5, 6, 100, 50}},
        {"top-right corner", 1, {}, {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}}, {430, 900, 100, 50}},
        {"centred",
         1,
         {},
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}},
         {170, 430, 200, 100}},
        {"pivot away from the anchor",
         1,
         {},
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {200, 100}, {0, 0}},
         {70, 480, 200, 100}},
        {"top edge stretched horizontally",
         1,
         {},
         {{0, 1}, {1, 1}, {0.5f, 1}, {-20, 80}, {0, -5}},
         {10, 875, 520, 80}},
        {"nested in a centred box",
         1,
         RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}},
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}},
         {180, 440, 180, 80}},
        {"nested corner of an offset box",
         1,
         Box(100, 200, 300, 300),
         {{1, 0}, {1, 0}, {1, 0}, {50, 50}, {0, 10}},
         {350, 210, 50, 50}},
        {"canvas scale 2", 2, {}, Box(5, 6, 100, 50), {10, 12, 200, 100}},
        {"stretch at scale 2 still spans the screen", 2, {}, Stretch(), {0, 0, 540, 960}},
    };
    for (const Case& c : cases) {
        engine::GameObject* canvas = MakeCanvas("Canvas");
        // The scale turns canvas units into pixels, so at 2 a 100 x 50 box covers 200 x 100. A
        // stretched child still covers 540 x 960, because the canvas itself shrinks to 270 x 480
        // units.
        canvas->GetComponent<engine::Canvas>()->SetScaleFactor(c.scale);
        // Rows without a parent hang the child directly from the canvas, so its anchors refer to
        // the full screen.
        engine::GameObject* parent = c.parent ? MakeRect("Parent", canvas, *c.parent) : canvas;
        engine::GameObject* child = MakeRect("Child", parent, c.child);
        ExpectRect(RectOf(child).screenRect(), c.expected, c.name);

        // Corner order is part of the contract: index 1 is top-left and index 3 is bottom-right,
        // so code that draws from this array depends on it.
        Vec2 corners[4];
        RectOf(child).GetWorldCorners(corners);
        EXPECT_NEAR(corners[1].y, c.expected.y + c.expected.height, 1e-3f)
            << c.name << ": second corner is top-left";
        EXPECT_NEAR(corners[3].x, c.expected.x + c.expected.width, 1e-3f)
            << c.name << ": fourth corner is bottom-right";
        const Rect local = RectOf(child).rect();
        EXPECT_NEAR(local.width * c.scale, c.expected.width, 1e-3f)
            << c.name << ": local size is in canvas units";
        // The canvas is destroyed and a frame is run before the next row, so that each row starts
        // without the previous hierarchy.
        engine::Object::Destroy(canvas);
        engine.Frames(1);
    }
}

// Offsets are the distances of the rect's corners from the anchor corners. With full stretch, min
// (10, 20) and max (-30, -40) give a width of 540 - 30 - 10 = 500 and a height of 960 - 40 - 20 =
// 900.
TEST_F(InterfaceTest, OffsetsRoundTripAndSizeWithAnchorsKeepsParentShare) {
    engine::GameObject* canvas = MakeCanvas("Canvas");
    engine::GameObject* child = MakeRect("Child", canvas, Stretch());
    engine::RectTransform& rt = RectOf(child);
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    ExpectRect(rt.screenRect(), {10, 20, 500, 900}, "offsets inset each edge");
    EXPECT_NEAR(rt.offsetMin().x, 10, 1e-4f);
    EXPECT_NEAR(rt.offsetMax().y, -40, 1e-4f);
    // Axis 0 is the width. The anchors already contribute the parent's 540, so reaching a width of
    // 100 takes a size delta of 100 - 540 = -440, and the anchors themselves stay as they are.
    rt.SetSizeWithCurrentAnchors(0, 100);
    EXPECT_NEAR(rt.rect().width, 100, 1e-4f);
    EXPECT_NEAR(rt.sizeDelta().x, 100 - 540, 1e-4f);
}

TEST_F(InterfaceTest, TransformScaleAndRotationActAroundThePivot) {
    engine::GameObject* canvas = MakeCanvas("Canvas");
    engine::GameObject* box =
        MakeRect("Box", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 20}, {0, 0}});
    // The pivot is at the screen centre (270, 480), so doubling a 100 x 20 box grows it evenly to
    // 200 x 40, with its left edge at 270 - 100 = 170.
    box->transform().SetLocalScale({2, 2, 1});
    ExpectRect(RectOf(box).screenRect(), {170, 460, 200, 40}, "scaled about the centre");

    // The scale goes back to 1 first, so the rotation is measured on its own.
    box->transform().SetLocalScale({1, 1, 1});
    box->transform().SetLocalEulerAngles({0, 0, 90});
    ExpectRect(RectOf(box).screenRect(), {260, 430, 20, 100}, "a quarter turn stands the box up");
    // The turned box covers x 260 to 280 and y 430 to 530. The second point lies inside the 220 to
    // 320 by 470 to 490 area of the unrotated box, so a hit test that ignored rotation would get
    // both answers wrong.
    EXPECT_TRUE(RectOf(box).ContainsScreenPoint({270, 520}));
    EXPECT_FALSE(RectOf(box).ContainsScreenPoint({310, 480})) << "inside the unrotated box only";

    Vec2 local;
    // The point is 40 pixels above the pivot. After a quarter turn the box's own x axis points up
    // the screen, so the local result is (40, 0) rather than (0, 40).
    ASSERT_TRUE(RectOf(box).ScreenPointToLocalPoint({270, 520}, local));
    EXPECT_NEAR(local.x, 40, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
}

TEST_F(InterfaceTest, RectsOffCanvasAndBadValuesAreSafe) {
    engine::LogCapture log;
    // The point (50, 50) would fall within this 100 x 100 box if it had a canvas. Both queries
    // must therefore fail for want of a canvas and not because the point misses.
    engine::GameObject* loose = MakeRect("Loose", nullptr, Box(0, 0, 100, 100));
    EXPECT_FALSE(RectOf(loose).ContainsScreenPoint({50, 50})) << "no canvas, nothing on screen";
    Vec2 local;
    EXPECT_FALSE(RectOf(loose).ScreenPointToLocalPoint({50, 50}, local));

    // One non-finite component refuses the whole vector: the valid 5 is not applied either, and
    // the size stays (100, 100). Each refused write logs one error that carries the object's name.
    RectOf(loose).SetSizeDelta({NAN, 5});
    RectOf(loose).SetAnchoredPosition({INFINITY, 0});
    EXPECT_EQ(RectOf(loose).sizeDelta(), Vec2(100, 100));
    EXPECT_EQ(RectOf(loose).anchoredPosition(), Vec2(0, 0));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Loose"), 2);

    engine::GameObject* canvas = MakeCanvas("Canvas");
    // A zero scale would make the conversion from pixels to canvas units divide by zero, so it is
    // refused with a log line and the factor reads 1.
    canvas->GetComponent<engine::Canvas>()->SetScaleFactor(0);
    EXPECT_EQ(canvas->GetComponent<engine::Canvas>()->scaleFactor(), 1.0f);
    EXPECT_TRUE(log.Contains("scale factor 0"));
}

// With the reference at 1080 x 1920, each row has a width ratio and a height ratio. Match 0 takes
// the width ratio, match 1 the height ratio, and values between blend their logarithms. Expand
// takes the smaller ratio and Shrink the larger: a 1080 x 1080 screen has ratios 1 and 0.5625, so
// Expand gives 0.5625 and Shrink gives 1.
TEST_F(InterfaceTest, CanvasScalerFactors) {
    using Mode = engine::CanvasScaler::ScreenMatchMode;
    struct Case {
        Vec2 screen;
        Mode mode;
        float match;
        float expected;
    };
    const Case cases[] = {
        {{540, 960}, Mode::MatchWidthOrHeight, 0, 0.5f},
        {{540, 960}, Mode::MatchWidthOrHeight, 0.5f, 0.5f},
        {{540, 960}, Mode::MatchWidthOrHeight, 1, 0.5f},
        {{1080, 1080}, Mode::MatchWidthOrHeight, 0, 1},
        {{1080, 1080}, Mode::MatchWidthOrHeight, 0.5f, 0.75f},  // sqrt(1 * 0.5625): halfway in log space
        {{1080, 1080}, Mode::MatchWidthOrHeight, 1, 0.5625f},
        {{1080, 1080}, Mode::Expand, 0, 0.5625f},
        {{1080, 1080}, Mode::Shrink, 0, 1},
        {{2160, 1920}, Mode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        // The 2160 x 1920 row has ratios 2 and 1, so the halfway match gives sqrt(2 * 1) and not
        // the arithmetic mean 1.5.
        engine::Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        engine::GameObject* go = MakeCanvas("Canvas");
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1080, 1920});
        scaler->SetScreenMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        const auto* canvas = go->GetComponent<engine::Canvas>();
        const std::string what = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + " match " +
                                 std::to_string(c.match) + " mode " +
                                 std::to_string(static_cast<int>(c.mode));
        // No frame is run between the setters and this read, so the factor has to be current as
        // soon as a setting changes.
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-5f) << what;
        // The root rect is the screen divided by the factor: 1080 pixels at 0.75 give 1440 units.
        // The tolerance is looser here because the values run into the thousands.
        const Rect root = canvas->rectTransform().rect();
        EXPECT_NEAR(root.width, c.screen.x / c.expected, 1e-2f)
            << what << ": root rect is the screen in canvas units";
        EXPECT_NEAR(root.height, c.screen.y / c.expected, 1e-2f) << what;
        engine::Object::Destroy(go);
        engine.Frames(1);
    }
}

TEST_F(InterfaceTest, CanvasScalerConstantModeAndBadSettings) {
    engine::LogCapture log;
    engine::GameObject* go = MakeCanvas("Canvas");
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    // No scale mode is chosen before this call, so the test also relies on the constant mode being
    // the default.
    scaler->SetConstantScaleFactor(1.5f);
    EXPECT_FLOAT_EQ(go->GetComponent<engine::Canvas>()->scaleFactor(), 1.5f);
    // Each of these three values is refused with one error and leaves the earlier setting in
    // place. The reference resolution was never set successfully, so it still reads its default of
    // 800 x 600.
    scaler->SetConstantScaleFactor(-2);
    scaler->SetReferenceResolution({0, 1920});
    scaler->SetMatchWidthOrHeight(NAN);
    EXPECT_FLOAT_EQ(scaler->constantScaleFactor(), 1.5f);
    EXPECT_EQ(scaler->referenceResolution(), Vec2(800, 600));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "CanvasScaler"), 3);
    // A finite match outside 0 to 1 is clamped rather than refused, so 3 becomes 1. NAN has no
    // nearest valid value, which is why it is treated differently.
    scaler->SetMatchWidthOrHeight(3);
    EXPECT_EQ(scaler->matchWidthOrHeight(), 1.0f);
    scaler->SetEnabled(false);
    EXPECT_FLOAT_EQ(go->GetComponent<engine::Canvas>()->scaleFactor(), 1.0f)
        << "a disabled scaler does not count";
}

namespace {

// These builders fill a run by position: sprite flag, text or sprite name, colour flag, colour. A
// change to the field order of TextRun has to be repeated here.
engine::TextRun T(const char* text) {
    return {false, text, false, {}};
}
engine::TextRun S(const char* name) {
    return {true, name, false, {}};
}
engine::TextRun CT(const char* text, engine::Color c) {
    return {false, text, true, c};
}

const engine::Color kRed{1, 0, 0, 1};
const engine::Color kGreen{0, 1, 0, 1};
// The hex colour #00B6FF used below has green B6, which is 182 out of 255.
const engine::Color kAnalytics{0, 182 / 255.0f, 1, 1};

}  // namespace

// Colour tags nest: closing the inner tag returns to the outer colour, so "c" is red again after
// the green "b". A sprite takes the colour around it, and a colour left open runs to the end of
// the text.
TEST(InterfaceText, RichTextRuns) {
    struct Case {
        const char* text;
        std::vector<engine::TextRun> expected;
    };
    // Plain text is merged into one run, so a rejected tag joins the characters around it:
    // "<color=#GG0000>x</color>" stays a single run, closing tag included. A stray "<" must not
    // swallow a valid tag that follows it.
    const Case cases[] = {
        {"plain", {T("plain")}},
        {"", {}},
        {"<sprite name=\"Coin\"> 1.5K", {S("Coin"), T(" 1.5K")}},
        {"a<sprite name=Coin>b<sprite name='Radius'>", {T("a"), S("Coin"), T("b"), S("Radius")}},
        {"<sprite  name=\"Population\"> +3", {S("Population"), T(" +3")}},
        {"<color=#00B6FF>[Analytics Module] </color>sent",
         {CT("[Analytics Module] ", kAnalytics), T("sent")}},
        {"<color=#FF0000>a<color=#00FF00>b</color>c</color>d",
         {CT("a", kRed), CT("b", kGreen), CT("c", kRed), T("d")}},
        {"<color=#FF0000>open to the end", {CT("open to the end", kRed)}},
        {"<color=#FF000080>half", {CT("half", {1, 0, 0, 128 / 255.0f})}},
        {"<color=#FF0000><sprite name=\"Coin\"></color>", {{true, "Coin", true, kRed}}},
        // Malformed or unknown tags stay as they were written.
        {"<sprite name=\"Coin\"", {T("<sprite name=\"Coin\"")}},
        {"<sprite name=\"\">x", {T("<sprite name=\"\">x")}},
        {"<sprite name=\"Coin'>", {T("<sprite name=\"Coin'>")}},
        {"<sprite>", {T("<sprite>")}},
        {"<color=#GG0000>x</color>", {T("<color=#GG0000>x</color>")}},
        {"<color=red>x", {T("<color=red>x")}},
        {"</color>", {T("</color>")}},
        {"<b>bold</b>", {T("<b>bold</b>")}},
        {"a < b > c", {T("a < b > c")}},
        {"<<sprite name=\"Coin\">>", {T("<"), S("Coin"), T(">")}},
        {"1 < 2 <sprite name=\"Coin\">", {T("1 < 2 "), S("Coin")}},
    };
    // The vector is reused for every row, so ParseRuns has to replace its contents. The empty
    // string comes right after "plain" and must leave no runs behind.
    std::vector<engine::TextRun> runs;
    for (const Case& c : cases) {
        engine::Text::ParseRuns(c.text, runs);
        // A wrong count has to stop the test, because the loop below indexes both lists together.
        ASSERT_EQ(runs.size(), c.expected.size()) << c.text;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].isSprite, c.expected[i].isSprite) << c.text << " run " << i;
            EXPECT_EQ(runs[i].text, c.expected[i].text) << c.text << " run " << i;
            EXPECT_EQ(runs[i].hasColor, c.expected[i].hasColor) << c.text << " run " << i;
            // Colour values are compared only where a colour is expected; for other runs the
            // colour field carries no meaning.
            if (c.expected[i].hasColor) {
                EXPECT_NEAR(runs[i].color.r, c.expected[i].color.r, 1e-6f) << c.text;
                EXPECT_NEAR(runs[i].color.g, c.expected[i].color.g, 1e-6f) << c.text;
                EXPECT_NEAR(runs[i].color.b, c.expected[i].color.b, 1e-6f) << c.text;
                EXPECT_NEAR(runs[i].color.a, c.expected[i].color.a, 1e-6f) << c.text;
            }
        }
    }
}

TEST_F(InterfaceTest, TextRunsFollowTheTextAndRichTextSwitch) {
    engine::GameObject* canvas = MakeCanvas("Canvas");
    auto* text = MakeRect("Label", canvas)->AddComponent<engine::Text>();
    text->SetText("<sprite name=\"Coin\"> 10");
    ASSERT_EQ(text->runs().size(), 2u);
    EXPECT_TRUE(text->runs()[0].isSprite);
    // Going from two runs to one shows that a new text drops the old runs instead of adding to
    // them, and that no frame is needed in between.
    text->SetText("MAX");
    ASSERT_EQ(text->runs().size(), 1u);
    EXPECT_EQ(text->runs()[0].text, "MAX");
    text->SetText("<sprite name=\"Coin\">");
    // The switch is flipped after the text was set, so runs already parsed as a sprite have to be
    // rebuilt from the unchanged text.
    text->SetRichText(false);
    ASSERT_EQ(text->runs().size(), 1u);
    EXPECT_FALSE(text->runs()[0].isSprite) << "without rich text the tag is shown as written";
    EXPECT_EQ(text->runs()[0].text, "<sprite name=\"Coin\">");
}
