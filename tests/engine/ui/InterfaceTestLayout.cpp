// Layout groups and canvas groups.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/InterfaceFixture.h"

using namespace interface_test;
using engine::Rect;
using engine::Vec2;

namespace {

// A 200 x 300 group centred on the 540 x 960 screen: bottom-left at (170, 330), top at 630.
RectSpec GroupBox() {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 300}, {0, 0}};
}

// The child starts as a 10 x 10 box at its parent's bottom-left corner, so any other rect in a
// test comes from the layout. A preferred size of -1 adds nothing to the group's total on that
// axis.
engine::GameObject* Child(const char* name, engine::GameObject* parent, float prefW, float prefH) {
    engine::GameObject* go = MakeRect(name, parent, Box(0, 0, 10, 10));
    auto* el = go->AddComponent<engine::LayoutElement>();
    el->SetPreferredWidth(prefW);
    el->SetPreferredHeight(prefH);
    return go;
}

}  // namespace

TEST_F(InterfaceTest, VerticalGroupStacksWithPaddingAndSpacing) {
    engine::GameObject* canvas = MakeCanvas("Canvas");
    engine::GameObject* group = MakeRect("Group", canvas, GroupBox());
    auto* layout = group->AddComponent<engine::VerticalLayoutGroup>();
    // The last two padding values are top and bottom. The first child's top is at 630 - 20 = 610
    // and its bottom at 610 - 40 = 570; the second ends at 570 - 5 - 60 = 505. Left and right
    // padding of 10 each leave 180 of the 200 width.
    layout->SetPadding({10, 10, 20, 30});
    layout->SetSpacing(5);
    layout->SetChildControl(true, true);
    // Children are widened to fill the group but not heightened, so the column keeps its preferred
    // 155 units and leaves the other 145 of the group's 300 empty below.
    layout->SetChildForceExpand(true, false);
    engine::GameObject* a = Child("A", group, -1, 40);
    engine::GameObject* b = Child("B", group, -1, 60);
    // The hidden and ignored children ask for 500 each, more than the group's height, so counting
    // either one by mistake would show clearly in the totals and positions.
    engine::GameObject* hidden = Child("Hidden", group, -1, 500);
    hidden->SetActive(false);
    engine::GameObject* ignored = Child("Ignored", group, -1, 500);
    ignored->GetComponent<engine::LayoutElement>()->SetIgnoreLayout(true);

    // The rebuild is forced after the whole hierarchy is ready, so the rects can be read without
    // running a frame.
    engine::LayoutRebuilder::ForceRebuild(RectOf(group));
    ExpectRect(RectOf(a).screenRect(), {180, 570, 180, 40}, "first child under the top padding");
    ExpectRect(RectOf(b).screenRect(), {180, 505, 180, 60}, "second child one spacing lower");
    ExpectRect(RectOf(ignored).screenRect(), {170, 330, 10, 10}, "an ignored child keeps its own placement");
    // Axis 1 is vertical and axis 0 horizontal. The horizontal total is only the 10 + 10 side
    // padding, since no counted child states a preferred width.
    EXPECT_NEAR(layout->TotalPreferred(1), 20 + 40 + 5 + 60 + 30, 1e-4f)
        << "inactive and ignored children do not count";
    EXPECT_NEAR(layout->TotalPreferred(0), 20, 1e-4f);
}

TEST_F(InterfaceTest, ChildAlignmentPlacesFixedSizeChildren) {
    // The row is aligned as one block along x, while each child is aligned on its own along y. For
    // MiddleCenter the block starts at (200 - 90) / 2 = 55 and the second child at 55 + 50 + 10 =
    // 115; their bottoms are (300 - 20) / 2 = 140 and (300 - 40) / 2 = 130.
    struct Case {
        engine::TextAnchor alignment;
        Rect first, second;  // relative to the group's bottom-left corner
    };
    // Children 50x20 and 30x40 with spacing 10 in a 200x300 row: 90 wide together.
    const Case cases[] = {
        {engine::TextAnchor::UpperLeft, {0, 280, 50, 20}, {60, 260, 30, 40}},
        {engine::TextAnchor::MiddleCenter, {55, 140, 50, 20}, {115, 130, 30, 40}},
        {engine::TextAnchor::LowerRight, {110, 0, 50, 20}, {170, 0, 30, 40}},
    };
    for (const Case& c : cases) {
        engine::GameObject* canvas = MakeCanvas("Canvas");
        engine::GameObject* group = MakeRect("Group", canvas, GroupBox());
        auto* layout = group->AddComponent<engine::HorizontalLayoutGroup>();
        // Both switches are off so that the children keep the sizes given to their boxes; with
        // forced expansion there would be no free space left to align in.
        layout->SetChildControl(false, false);
        layout->SetChildForceExpand(false, false);
        layout->SetSpacing(10);
        layout->SetChildAlignment(c.alignment);
        engine::GameObject* a = MakeRect("A", group, Box(0, 0, 50, 20));
        engine::GameObject* b = MakeRect("B", group, Box(0, 0, 30, 40));
        engine::LayoutRebuilder::ForceRebuild(RectOf(group));
        const std::string what = "alignment " + std::to_string(static_cast<int>(c.alignment));
        // The table is relative to the group, so its screen corner (170, 330) is added before
        // comparing.
        ExpectRect(RectOf(a).screenRect(), {170 + c.first.x, 330 + c.first.y, c.first.width, c.first.height},
                   what);
        ExpectRect(RectOf(b).screenRect(),
                   {170 + c.second.x, 330 + c.second.y, c.second.width, c.second.height}, what);
        engine::Object::Destroy(canvas);
        engine.Frames(1);
    }
}

// The preferred widths 20 and 40 leave 140 of the group's 200. Forced expansion splits that
// equally, not by preferred size, so the children get 20 + 70 = 90 and 40 + 70 = 110.
TEST_F(InterfaceTest, ForceExpandSharesSurplusAndDrivenSizesWin) {
    engine::GameObject* canvas = MakeCanvas("Canvas");
    engine::GameObject* group = MakeRect("Group", canvas, GroupBox());
    auto* layout = group->AddComponent<engine::HorizontalLayoutGroup>();
    layout->SetChildControl(true, true);
    layout->SetChildForceExpand(true, true);
    engine::GameObject* a = Child("A", group, 20, 10);
    engine::GameObject* b = Child("B", group, 40, 10);
    engine::LayoutRebuilder::ForceRebuild(RectOf(group));
    EXPECT_NEAR(RectOf(a).rect().width, 90, 1e-3f) << "preferred 20 plus half of the 140 surplus";
    EXPECT_NEAR(RectOf(b).rect().width, 110, 1e-3f);
    EXPECT_NEAR(RectOf(b).rect().height, 300, 1e-3f) << "forced to the group's height";
    // The group marks what it controls on each child and names itself as the driver, so other code
    // can tell that a write to those values will not last.
    EXPECT_TRUE(engine::HasAny(RectOf(a).driven(), engine::DrivenProperties::SizeDeltaX));
    EXPECT_EQ(RectOf(a).driver(), layout);

    // A manual write sticks only until the next pass.
    RectOf(a).SetSizeDelta({999, 999});
    // Writing to a driven rect has to mark the group dirty. RebuildPending handles what is
    // waiting, so without that mark the manual values would remain.
    RectOf(a).SetAnchoredPosition({-500, 0});
    EXPECT_TRUE(layout->isDirty());
    engine::LayoutRebuilder::RebuildPending();
    ExpectRect(RectOf(a).screenRect(), {170, 330, 90, 300}, "the layout takes the driven values back");

    // Without size control the child's own size is kept and only its position is driven.
    layout->SetChildControl(false, false);
    layout->SetChildForceExpand(false, false);
    // The size is written after size control is turned off, so it belongs to the child and
    // survives the rebuild. The width flag has to be gone as well, or the child would still be
    // reported as driven.
    RectOf(a).SetSizeDelta({30, 30});
    engine::LayoutRebuilder::RebuildPending();
    EXPECT_NEAR(RectOf(a).rect().width, 30, 1e-3f);
    EXPECT_FALSE(engine::HasAny(RectOf(a).driven(), engine::DrivenProperties::SizeDeltaX));

    // The flags are cleared as soon as the group is disabled; no rebuild runs before the check.
    layout->SetEnabled(false);
    EXPECT_EQ(RectOf(a).driven(), engine::DrivenProperties::None)
        << "a disabled group lets go of its children";
}

// Nothing here calls the rebuilder: running a frame has to pick up each change. Children are
// stacked down from the group's top at 630, so with A and B both 50 high, B's bottom is at 530.
TEST_F(InterfaceTest, LayoutFollowsChildrenChangesOnTheNextFrame) {
    engine::GameObject* canvas = MakeCanvas("Canvas");
    engine::GameObject* group = MakeRect("Group", canvas, GroupBox());
    auto* layout = group->AddComponent<engine::VerticalLayoutGroup>();
    layout->SetChildControl(true, true);
    layout->SetChildForceExpand(true, false);
    engine::GameObject* a = Child("A", group, -1, 50);
    engine::GameObject* b = Child("B", group, -1, 50);
    engine.Frames(1);
    EXPECT_NEAR(RectOf(b).screenRect().y, 630 - 100, 1e-3f);

    a->SetActive(false);
    engine.Frames(1);
    EXPECT_NEAR(RectOf(b).screenRect().y, 630 - 50, 1e-3f) << "B moves up when A goes away";

    // Moving a child in from elsewhere, and reordering, are noticed without any call.
    engine::GameObject* c = MakeRect("C", canvas, Box(0, 0, 10, 10));
    c->AddComponent<engine::LayoutElement>()->SetPreferredHeight(20);
    c->transform().SetParent(&group->transform(), false);
    // Index 0 puts C ahead of both A and B. A is still inactive and takes no room, so C ends at
    // 630 - 20 = 610 and B at 610 - 50 = 560.
    c->transform().SetSiblingIndex(0);
    engine.Frames(1);
    EXPECT_NEAR(RectOf(c).screenRect().y, 630 - 20, 1e-3f);
    EXPECT_NEAR(RectOf(b).screenRect().y, 630 - 70, 1e-3f);
}

// The row acts as a child of the column and as a group for its cell. It reports 40 + 5 + 5 = 50 as
// its preferred height, and the column uses that although the row has no LayoutElement.
TEST_F(InterfaceTest, NestedGroupReportsItsPreferredSize) {
    engine::GameObject* canvas = MakeCanvas("Canvas");
    engine::GameObject* column = MakeRect("Column", canvas, GroupBox());
    auto* outer = column->AddComponent<engine::VerticalLayoutGroup>();
    outer->SetChildControl(true, true);
    outer->SetChildForceExpand(true, false);
    engine::GameObject* row = MakeRect("Row", column, Box(0, 0, 10, 10));
    auto* inner = row->AddComponent<engine::HorizontalLayoutGroup>();
    inner->SetPadding({0, 0, 5, 5});
    inner->SetChildControl(true, true);
    inner->SetChildForceExpand(true, false);
    engine::GameObject* cell = Child("Cell", row, 30, 40);
    // One rebuild of the outer group must settle both levels. The row is widened to 200 first, and
    // the cell then grows from its preferred 30 to the same 200.
    engine::LayoutRebuilder::ForceRebuild(RectOf(column));
    ExpectRect(RectOf(row).screenRect(), {170, 630 - 50, 200, 50}, "the row asks for its cell plus padding");
    ExpectRect(RectOf(cell).screenRect(), {170, 630 - 45, 200, 40},
               "the cell fills the row inside the padding");

    // A change deep inside marks every enclosing group.
    cell->GetComponent<engine::LayoutElement>()->SetPreferredHeight(80);
    // The cell's preferred height affects the row's, which in turn affects the column's, so
    // marking only the nearest group would leave the row at 50. After the rebuild it is 80 + 10 =
    // 90 high.
    EXPECT_TRUE(outer->isDirty());
    engine::LayoutRebuilder::RebuildPending();
    EXPECT_NEAR(RectOf(row).rect().height, 90, 1e-3f);
}

// Alphas multiply up the chain of groups: 0.5 * 0.5 = 0.25, and the image's own 0.8 brings the
// drawn alpha to 0.2.
TEST_F(InterfaceTest, CanvasGroupAlphaAndGates) {
    engine::GameObject* canvas = MakeCanvas("Canvas");
    engine::GameObject* outer = MakeRect("Outer", canvas, Stretch());
    engine::GameObject* inner = MakeRect("Inner", outer, Stretch());
    auto* image = MakeRect("Image", inner, Stretch())->AddComponent<engine::Image>();
    image->SetColor({1, 1, 1, 0.8f});
    auto* outerGroup = outer->AddComponent<engine::CanvasGroup>();
    auto* innerGroup = inner->AddComponent<engine::CanvasGroup>();
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    EXPECT_NEAR(engine::CanvasGroup::EffectiveAlpha(*image), 0.25f, 1e-6f);
    EXPECT_NEAR(image->effectiveColor().a, 0.2f, 1e-6f) << "colour alpha times the groups";

    // Ignoring the parents cuts the chain above the inner group, so only its own 0.5 is left.
    innerGroup->SetIgnoreParentGroups(true);
    EXPECT_NEAR(engine::CanvasGroup::EffectiveAlpha(*image), 0.5f, 1e-6f)
        << "the outer group no longer counts";
    // The chain is restored before the inner group is disabled. The 0.5 now comes from the outer
    // group alone; if the disabled group still counted, the result would be 0.25.
    innerGroup->SetIgnoreParentGroups(false);
    innerGroup->SetEnabled(false);
    EXPECT_NEAR(engine::CanvasGroup::EffectiveAlpha(*image), 0.5f, 1e-6f)
        << "a disabled group does not count";
    innerGroup->SetEnabled(true);

    // The inner group still allows interaction, so one refusal anywhere up the chain is enough.
    // The raycast gate is separate and stays open until it is closed by its own setter.
    outerGroup->SetInteractable(false);
    EXPECT_FALSE(engine::CanvasGroup::GroupsAllowInteraction(image->gameObject()));
    EXPECT_TRUE(engine::CanvasGroup::GroupsBlockRaycasts(image->gameObject()));
    outerGroup->SetBlocksRaycasts(false);
    EXPECT_FALSE(engine::CanvasGroup::GroupsBlockRaycasts(image->gameObject()));
    // The canvas sits above the outer group, so that group's settings must not reach it: gates
    // work downwards only.
    EXPECT_TRUE(engine::CanvasGroup::GroupsBlockRaycasts(outer->transform().parent()->gameObject()));

    engine::LogCapture log;
    // NAN is refused with an error, while 7 is clamped to 1 without one, which is why the count
    // stays at 1.
    outerGroup->SetAlpha(NAN);
    outerGroup->SetAlpha(7);
    EXPECT_EQ(outerGroup->alpha(), 1.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "alpha"), 1);
}
