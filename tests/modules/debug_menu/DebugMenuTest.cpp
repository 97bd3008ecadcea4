// The menu's rules: pages in byte-wise order, broken pages left out, one open sub-section per
// level, what a page hears as it opens and closes, and blocks that follow live values.
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "DebugMenuFixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Toggle.h"
#include "modules/debug_menu/ui/EmptyContainerIf.h"

namespace debug_menu_test {
namespace {

// The titles of the root section's page toggles, top to bottom.
std::vector<std::string> PageList(UDM::DebugMenuController& menu) {
    std::vector<std::string> titles;
    // Only direct children of the root section's content are looked at, and one without a
    // DefaultCheckBox on its own object is passed over, so toggles nested inside a page do not
    // enter the list. The result keeps the order of the children.
    for (engine::Transform* child : menu.rootSection()->contentTransform().children())
        if (auto* toggle = child->gameObject().GetComponent<UDM::UI::DefaultCheckBox>())
            titles.push_back(toggle->title());
    return titles;
}

TEST_F(DebugMenuTest, PagesAreListedInByteWiseOrderOfTheirNames) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> listed;
    };
    // Byte values decide the order. '[' (0x5B) comes after the capitals and before the small
    // letters, so "[Debug] General" follows "Prototype"; "Protected Time" precedes "Prototype"
    // because 'e' < 'o' at the fifth letter. A space (0x20) is below the letters, which puts "a b"
    // before "ab", and a name that is a prefix of another, such as "a", comes first.
    const Case cases[] = {
        {{"Prototype", "[Debug] General", "Protected Time", "Money"},
         {"Money", "Protected Time", "Prototype", "[Debug] General"}},
        {{"beta", "Beta", "alpha", "Alpha"}, {"Alpha", "Beta", "alpha", "beta"}},
        {{"b", "a b", "a", "ab"}, {"a", "a b", "ab", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front());
        // Registrations stay in the default registry from one case to the next, so without this
        // the second case would list the first one's pages too.
        UDM::DebugMenuPages::Default().Clear();
        for (const std::string& name : c.names) AddPage(name);
        // Created directly and not through Menu(), which keeps its first controller for the whole
        // test and would hand back a destroyed one in the next case.
        auto* menu = UDM::DebugMenuController::CreateFromTemplate("DefaultDebugMenu");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(PageList(*menu), c.listed);
        std::vector<std::string> pages;
        // The controller's own page list must agree with the toggles on screen, so both are
        // compared with the same expected names.
        for (const auto& page : menu->pages()) pages.push_back(page->Name());
        EXPECT_EQ(pages, c.listed);
        engine::Object::Destroy(&menu->gameObject());
        engine.Frames(1);
    }
}

TEST_F(DebugMenuTest, BrokenPagesAreLeftOutWithALogLineAndTheMenuStillOpens) {
    AddPage("Fine", [](UDM::IContainer& c) { c.Label("fine page"); });
    AddPage("Throws", [](UDM::IContainer& c) {
        c.Label("half built");
        throw std::runtime_error("no such service");
    });
    // AddPage gives each page a key of its own, so the clash here is between page names, not
    // between registry keys.
    AddPage("Fine", [](UDM::IContainer& c) { c.Label("second fine page"); });
    // These two register their factories directly because AddPage's factory makes a real page: one
    // factory returns null, the other throws before there is a page to name, so their log lines
    // carry the key.
    UDM::DebugMenuPages::Default().Register("no page", [] { return std::unique_ptr<UDM::ADebugMenu>(); });
    UDM::DebugMenuPages::Default().Register("factory throws", []() -> std::unique_ptr<UDM::ADebugMenu> {
        throw std::runtime_error("cannot make it");
    });

    OpenMenu();
    EXPECT_EQ(PageList(Menu()), std::vector<std::string>{"Fine"});
    ASSERT_EQ(Menu().pages().size(), 1u);
    EXPECT_EQ(log.Count("Section 'Throws' failed to build and is left out: no such service"), 1);
    EXPECT_EQ(log.Count("Two pages are named 'Fine'; the second is left out"), 1);
    EXPECT_EQ(log.Count("'no page' gave no page"), 1);
    EXPECT_EQ(log.Count("'factory throws' could not be made; skipped: cannot make it"), 1);
    engine.Frames(1);
    // Label also finds hidden widgets, so null means that the label does not exist in the menu,
    // not merely that it is out of sight.
    EXPECT_EQ(Label("half built"), nullptr) << "the broken page's widgets went with it";
    EXPECT_EQ(Label("second fine page"), nullptr);
    ASSERT_TRUE(TapToggle("Fine"));
    EXPECT_TRUE(LabelShown("fine page"));
}

TEST_F(DebugMenuTest, OneSubSectionIsOpenPerLevelAndClosingTheMenuClosesNestedOnes) {
    AddPage("A", [](UDM::IContainer& c) {
        c.Label("in A");
        c.Section("A1", [](UDM::IContainer& s) { s.Label("in A1"); });
        c.Section("A2", [](UDM::IContainer& s) { s.Label("in A2"); });
    });
    AddPage("B", [](UDM::IContainer& c) { c.Label("in B"); });
    OpenMenu();
    EXPECT_FALSE(LabelShown("in A"));
    EXPECT_FALSE(LabelShown("in B"));

    // Each step: a toggle tapped, then what shows.
    struct Step {
        const char* tap;
        bool a, a1, a2, b;
    };
    // Rows build on one another, since a toggle is tapped through the hit test and must be on
    // screen: A1 can be tapped only while A is open. Opening B closes A, opening A2 closes A1, and
    // the second tap on A2 closes it with nothing taking its place. The last row leaves A1 open
    // for the check on closing the menu below.
    const Step steps[] = {
        {"A", true, false, false, false}, {"B", false, false, false, true}, {"A", true, false, false, false},
        {"A1", true, true, false, false}, {"A2", true, false, true, false}, {"A2", true, false, false, false},
        {"A1", true, true, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tap);
        ASSERT_TRUE(TapToggle(step.tap));
        EXPECT_EQ(LabelShown("in A"), step.a);
        EXPECT_EQ(LabelShown("in A1"), step.a1);
        EXPECT_EQ(LabelShown("in A2"), step.a2);
        EXPECT_EQ(LabelShown("in B"), step.b);
    }
    engine.Frames(1);
    EXPECT_TRUE(Titled<UDM::UI::DefaultCheckBox>("A1")->toggle()->isOn()) << "toggles follow what shows";
    EXPECT_FALSE(Titled<UDM::UI::DefaultCheckBox>("B")->toggle()->isOn());

    // At this point A and its sub-section A1 are both open. Closing and reopening the menu must
    // bring back A without A1.
    Menu().SetDebugMenuShown(false);
    engine.Frames(1);
    OpenMenu();
    EXPECT_TRUE(LabelShown("in A")) << "the open page stays open";
    EXPECT_FALSE(LabelShown("in A1")) << "its open sub-section closed with the menu";
}

TEST_F(DebugMenuTest, APageHearsItsSectionOpenAndCloseInOrderAndUpdatesOnlyWhileOpen) {
    std::vector<std::string> heard;
    AddPage(
        "A", [](UDM::IContainer& c) { c.Label("in A"); }, &heard);
    AddPage(
        "B", [](UDM::IContainer& c) { c.Label("in B"); }, &heard);
    OpenMenu();
    engine.Frames(3);
    EXPECT_TRUE(heard.empty()) << "built and listed, but not opened";

    struct Step {
        // ASSERT_TRUE needs a function returning void, and its failure leaves only this lambda;
        // the loop still goes on to compare what was heard.
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    // Opening gives enable before changed:on, closing gives changed:off before disable, and the
    // page being left finishes before the new one starts. A tap runs one frame, hence the "update"
    // at the end of the opening taps; SetDebugMenuShown is called here without a frame, so
    // reopening the menu yields no update. The last tap closes B before its frame runs, so no
    // update follows there either.
    const Step steps[] = {
        {[&] { ASSERT_TRUE(TapToggle("A")); }, {"A enable", "A changed:on", "A update"}},
        {[&] { engine.Frames(2); }, {"A update", "A update"}},
        {[&] { ASSERT_TRUE(TapToggle("B")); },
         {"A changed:off", "A disable", "B enable", "B changed:on", "B update"}},
        {[&] { Menu().SetDebugMenuShown(false); }, {"B changed:off", "B disable"}},
        {[&] { engine.Frames(2); }, {}},
        {[&] { Menu().SetDebugMenuShown(true); }, {"B enable", "B changed:on"}},
        {[&] { ASSERT_TRUE(TapToggle("B")); }, {"B changed:off", "B disable"}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        // Emptied before each action so that the comparison covers that step alone.
        heard.clear();
        steps[i].act();
        EXPECT_EQ(heard, steps[i].heard);
    }
}

TEST_F(DebugMenuTest, ShowIfBlocksFollowTheirConditionAndLeaveTheLayoutWhileHidden) {
    // The condition reads this local by reference while frames run, so changing it here takes
    // effect on the next frame without rebuilding the page.
    bool wanted = false;
    AddPage("A", [&](UDM::IContainer& c) {
        c.ShowIf([&] { return wanted; }, [](UDM::IContainer& inner) { inner.Label("sometimes"); });
        c.Label("always");
    });
    OpenMenu();
    ASSERT_TRUE(TapToggle("A"));
    engine.Frames(1);
    // The label's parent is the block's content, and the parent of that carries the
    // EmptyContainerIf. The label is found even though the block is hidden at this moment, because
    // Label searches inactive objects as well.
    const auto* block = Label("sometimes")->GetComponent<engine::RectTransform>()->transform().parent();
    auto* showIf = block->parent()->gameObject().GetComponent<UDM::UI::EmptyContainerIf>();
    ASSERT_NE(showIf, nullptr);
    // Starts from the state the block already has, then crosses in both directions, ending with a
    // second showing after a hide.
    for (const bool value : {false, true, false, true}) {
        wanted = value;
        engine.Frames(1);
        EXPECT_EQ(LabelShown("sometimes"), value);
        EXPECT_EQ(showIf->isShown(), value);
        EXPECT_EQ(showIf->GetComponent<engine::LayoutElement>()->ignoreLayout(), !value);
        EXPECT_TRUE(LabelShown("always"));
    }
}

TEST_F(DebugMenuTest, ShowForEachKeepsOneBlockPerItemInTheListsOrder) {
    // The page gets a pointer to the same vector, typed as const. Assigning to *items later
    // therefore changes the list the page is watching.
    auto items = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
    // Filled in when the page's build function runs, so it must not be used before the menu has
    // been built.
    UDM::IShowForEach<int>* each = nullptr;
    std::vector<int> chosen;
    AddPage("A", [&](UDM::IContainer& c) {
        each = &c.ShowForEach<int>(
                     std::shared_ptr<const std::vector<int>>(items),
                     [](UDM::IContainer& block, const int& item) {
                         block.Label("item " + std::to_string(item));
                     },
                     true)
                    .OnValueChanged([&](const int& item) { chosen.push_back(item); });
    });
    OpenMenu();
    ASSERT_TRUE(TapToggle("A"));
    engine.Frames(1);
    auto shownItems = [&] {
        std::vector<int> shown;
        // Probes the numbers 0 to 9 in turn, so the result is in numeric order whatever the order
        // on screen: the list {3, 1, 4} gives {1, 3, 4}. The order of the blocks is checked
        // separately below.
        for (int i = 0; i < 10; ++i)
            if (LabelShown("item " + std::to_string(i))) shown.push_back(i);
        return shown;
    };
    EXPECT_EQ(shownItems(), std::vector<int>{1}) << "the first item is selected";

    each->ShowEverything(true);
    engine.Frames(1);
    EXPECT_EQ(shownItems(), (std::vector<int>{1, 2, 3}));

    *items = {3, 1, 4};
    engine.Frames(2);
    EXPECT_EQ(shownItems(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(Label("item 2"), nullptr) << "the block of an item that left is destroyed";
    // Blocks follow the list's order.
    const engine::Transform* list = Label("item 3")->transform().parent()->parent()->parent()->parent();
    std::vector<std::string> order;
    for (const engine::Transform* block : list->children()) {
        std::vector<UDM::UI::DefaultLabel*> labels;
        block->gameObject().GetComponentsInChildren(labels, true);
        // Children holding no label are not item blocks and are skipped. Each block builds a
        // single label, so the first one identifies its item.
        if (!labels.empty()) order.push_back(labels.front()->shownText());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"item 3", "item 1", "item 4"}));
    // The selector keeps its place in the list, so the item now there is chosen.
    EXPECT_EQ(chosen, std::vector<int>{3});

    each->ShowEverything(false);
    engine.Frames(1);
    // The selected place is still the first, which now holds 3, so that block alone remains when
    // the full view is switched off.
    EXPECT_EQ(shownItems(), std::vector<int>{3});
    *items = {4, 1};
    engine.Frames(2);
    EXPECT_EQ(shownItems(), std::vector<int>{4});
    // The callback reports changes of the selected item: 1 to 3, then 3 to 4. The initial
    // selection of 1 was not reported, and neither was switching ShowEverything.
    EXPECT_EQ(chosen, (std::vector<int>{3, 4}));
}

TEST_F(DebugMenuTest, ButtonsRunTheirActionAndCloseTheMenuOnlyWhenAsked) {
    int clicks = 0;
    std::optional<std::string> liveTitle;
    AddPage("A", [&](UDM::IContainer& c) {
        c.Button("stays").OnClick([&] { ++clicks; });
        c.Button("closes").OnClick([&] { ++clicks; }).HideMenuOnClick();
        // HideMenuOnClick is combined with an action that throws, to show that the exception is
        // logged and does not stop the closing.
        c.Button("fails").OnClick([] { throw std::runtime_error("broken action"); }).HideMenuOnClick();
        c.Button("fixed").SetTitle([&] { return liveTitle; });
    });
    OpenMenu();
    ASSERT_TRUE(TapToggle("A"));
    ASSERT_TRUE(TapButton("stays"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Menu().IsDebugMenuShown());
    ASSERT_TRUE(TapButton("closes"));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(Menu().IsDebugMenuShown());

    OpenMenu();
    // Page A stayed open while the menu was closed, so its buttons can be tapped at once; another
    // tap on A's toggle would close the page.
    ASSERT_TRUE(TapButton("fails"));
    EXPECT_EQ(log.Count(engine::LogLevel::Exception, "Button 'fails' failed: broken action"), 1);
    EXPECT_FALSE(Menu().IsDebugMenuShown()) << "a failed action still closes as asked";

    OpenMenu();
    // Titled compares the fixed title, not the one on display, so the button is looked up as
    // "fixed" and its live text is read through shownTitle().
    auto* button = Titled<UDM::UI::DefaultButton>("fixed");
    EXPECT_EQ(button->shownTitle(), "fixed") << "a getter with nothing to say shows the fixed title";
    liveTitle = "live";
    // The getter's new value is picked up as frames run, so one is needed after each change of
    // liveTitle.
    engine.Frames(1);
    EXPECT_EQ(button->shownTitle(), "live");
    liveTitle.reset();
    engine.Frames(1);
    EXPECT_EQ(button->shownTitle(), "fixed");
}

TEST_F(DebugMenuTest, TheOpenButtonAndTheBackdropToggleTheMenuAndTheAnchorMovesOnlyVertically) {
    AddPage("A");
    UDM::DebugMenuController& menu = Menu();
    engine.Frames(1);
    EXPECT_FALSE(menu.IsDebugMenuShown()) << "the menu starts closed";
    ASSERT_NE(menu.DebugButton(), nullptr);
    EXPECT_NE(Tap(*menu.DebugButton()), nullptr);
    EXPECT_TRUE(menu.IsDebugMenuShown());
    // A tap outside the panel lands on the backdrop.
    EXPECT_NE(engine::EventSystem::Click({5, 5}), nullptr);
    // Click is called directly here, without the frame that Tap adds, so the menu must count as
    // closed as soon as the click returns.
    EXPECT_FALSE(menu.IsDebugMenuShown());

    auto* rect = menu.DebugButton()->GetComponent<engine::RectTransform>();
    // Not a point: x holds the left anchor and y the right one, both horizontal, kept to prove
    // that neither moves.
    const engine::Vec2 anchorX{rect->anchorMin().x, rect->anchorMax().x};
    const float pivotX = rect->pivot().x;
    // The one value 0.3 becomes the y of both anchors and of the pivot, while each x must keep
    // what was read above.
    menu.SetDebugButtonVerticalAnchor(0.3f);
    EXPECT_EQ(rect->anchorMin(), engine::Vec2(anchorX.x, 0.3f));
    EXPECT_EQ(rect->anchorMax(), engine::Vec2(anchorX.y, 0.3f));
    EXPECT_EQ(rect->pivot(), engine::Vec2(pivotX, 0.3f));

    UDM::DebugMenuController::HideAll();
    EXPECT_FALSE(menu.IsDebugMenuShown());
}

}  // namespace
}  // namespace debug_menu_test
