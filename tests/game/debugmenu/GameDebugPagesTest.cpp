// The game's debug pages in the shipped city: money given, progress reset with the skin kept, the
// throttle and frame-rate controls, the fires seam, the interface switch and the platform tools.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "GameDebugMenuFixture.h"
#include "engine/debug/FrameRateMonitor.h"
#include "engine/debug/LogConsole.h"
#include "engine/platform/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/world/Camera.h"
#include "game/city/BuildingSlot.h"
#include "game/city/IFiresManager.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/core/Services.h"
#include "game/debugmenu/FramesSlowdown.h"
#include "game/debugmenu/PlayerProgressDebugMenu.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/Currency.h"
#include "game/economy/PlayerProgress.h"
#include "game/economy/SlotProgressTransitions.h"
#include "game/incidents/FiresManager.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "game/persistence/IStorage.h"
#include "game/popups/CreateBuildingPopup.h"
#include "modules/debug_menu/ui/DefaultFloatSlider.h"
#include "modules/debug_menu/ui/DefaultIntSlider.h"
#include "modules/debug_menu/ui/DefaultLabelWithValue.h"

namespace Game::Tests {
namespace {

// Gives the live record inside the storage, so a test can set fields directly. It is looked up on
// each call, so a call after a reset reads the current record.
PlayerProgress& Progress() {
    return Services::Get<IStorage>()->GetRef<PlayerProgress>();
}

// Fetched anew each time because reloading the gameplay scene replaces the Currency. Dereferences
// the service, so one must be registered.
Currency& LiveCurrency() {
    return *Services::Get<Currency>();
}

// Reads the text in the preferences instead of the record in memory, so a check on it passes only
// if the progress was really written. Empty text becomes an empty object, since parsing it would
// throw.
nlohmann::json SavedProgress() {
    const std::string text =
        engine::Engine::Get().preferences().GetString(DefaultJsonStorage::DataKey(PlayerProgress::FullName));
    return text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text);
}

TEST_F(GameDebugMenuTest, GiveAddsExactlyOneBillionThroughTheCurrencyAndSavesIt) {
    OpenPage("Money");
    std::vector<float> received;
    auto subscription = Services::Get<IEventBus>()->Subscribe<OnMoneyReceived>(
        [&](const OnMoneyReceived& e) { received.push_back(e.moneyReceived); });

    // Floats near 1e9 are 64 apart: from 0 the sum is exact, from 120 it is the float nearest.
    struct Case {
        float before;
        float after;
    };
    // From 120 the exact sum is 1000000120, which lies between the floats 1000000064 and
    // 1000000128 and becomes the latter. Both 1e9 and 2e9 are exact floats, so the other two cases
    // need no rounding.
    for (const Case& c : {Case{0.0f, 1e9f}, Case{120.0f, 120.0f + 1e9f}, Case{1e9f, 2e9f}}) {
        SCOPED_TRACE(c.before);
        // Writes the record without going through Currency, so it raises no OnMoneyReceived and
        // the list below holds the three gifts alone.
        Progress().moneyValue = c.before;
        ASSERT_TRUE(Press("Give 1.0t"));
        EXPECT_EQ(LiveCurrency().GetMoneyAmount(), c.after);
        EXPECT_EQ(SavedProgress().value("moneyValue", 0.0f), c.after) << "committed at once";
    }
    EXPECT_EQ(received, (std::vector<float>{1e9f, 1e9f, 1e9f}));
    EXPECT_EQ(Progress().moneyValue - 1e9f, 1e9f) << "the last gift raised the money by exactly 1e9";
    EXPECT_TRUE(Menu().IsDebugMenuShown()) << "giving money keeps the menu open";
    // The handler refers to the local vector, so it must be off the bus before the test returns.
    subscription->Unsubscribe();
}

TEST_F(GameDebugMenuTest, TheMoneyPageShowsTheOfflineIncomeFiguresAndGivesTheMaximum) {
    Progress().moneyValue = 1e6f;
    // Something has to earn before there is any offline income to show, hence a building in slot
    // A1 before the page opens.
    ASSERT_TRUE(SlotProgressTransitions::Build("A1", "b1"));
    engine.Frames(2);
    OpenPage("Money");
    engine.Frames(1);
    Currency& currency = LiveCurrency();
    // Stops the test if nothing is earned; otherwise the comparisons below could pass with zeros
    // on both sides.
    ASSERT_GT(currency.OfflineIncomePerHour(), 0.0f);
    std::vector<UDM::UI::DefaultLabelWithValue*> rows;
    Menu().gameObject().GetComponentsInChildren(rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->keyTextComponent()->text(), "Per hour:");
    // The expected text comes from the same formatter, so this checks which figure each row shows,
    // not how numbers are written.
    EXPECT_EQ(rows[0]->valueTextComponent()->text(),
              BigNumbers::FormatCurrency(currency.OfflineIncomePerHour(), true));
    EXPECT_EQ(rows[1]->keyTextComponent()->text(), "Max value:");
    EXPECT_EQ(rows[1]->valueTextComponent()->text(),
              BigNumbers::FormatCurrency(currency.MaxOfflineIncome(), true));

    // Both figures are read before the tap, since the tap changes the money and Press also runs a
    // frame.
    const float before = currency.GetMoneyAmount();
    const float gift = currency.MaxOfflineIncome();
    ASSERT_TRUE(Press("Give max offline income [M]"));
    EXPECT_NEAR(currency.GetMoneyAmount(), before + gift, 1.0f);
}

TEST_F(GameDebugMenuTest, ResetProgressKeepsTheSkinWritesAFreshRecordAndReloadsTheCity) {
    // The building and the 5e6 below give the reset something to erase; without them a reset that
    // did nothing could pass some of the checks.
    ASSERT_TRUE(SlotProgressTransitions::Build("A1", "b1"));
    Progress().skinIndex = 0;
    Progress().moneyValue = 5e6f;
    engine.Frames(2);
    // Kept for its address alone. The reload replaces the object, so it must not be dereferenced
    // afterwards.
    const Currency* oldCurrency = &LiveCurrency();
    OpenPage("Prototype");
    ASSERT_TRUE(Press("Reset progress"));
    // The record is fresh at once and written before the city reloads.
    EXPECT_EQ(Progress().skinIndex, 0);
    // A fresh record may have no slots at all or slots with nothing built; both are accepted.
    EXPECT_TRUE(Progress().slotsProgress.empty() ||
                std::none_of(Progress().slotsProgress.begin(), Progress().slotsProgress.end(),
                             [](const auto& entry) { return entry.second.isBuilt(); }));
    const nlohmann::json saved = SavedProgress();
    // A key missing at either level counts as reset. The contains calls must come first, because
    // operator[] on a const json object requires the key to exist.
    EXPECT_FALSE(saved.contains("slotsProgress") && saved["slotsProgress"].contains("A1") &&
                 saved["slotsProgress"]["A1"].value("buildingId", "") == "b1");
    // The fallback of 0 differs from 120, so a record saved without the field fails too.
    EXPECT_EQ(saved.value("moneyValue", 0.0f), 120.0f)
        << "the fresh city's starting money, not the old money";
    EXPECT_EQ(log.Count("[OfflineIncome] Time passed"), 0) << "no years of offline time for the fresh record";

    // Ten frames of 0.1 s give the scene one second of game time to load before the new services
    // are read.
    engine.Frames(10, 0.1f);
    ASSERT_NE(Services::Get<Currency>(), nullptr);
    EXPECT_NE(Services::Get<Currency>(), oldCurrency) << "the gameplay scene was loaded anew";
    EXPECT_EQ(LiveCurrency().GetMoneyAmount(), 120.0f);
    EXPECT_EQ(Progress().skinIndex, 0) << "the skin the player had";
    EXPECT_EQ(UDM::DebugMenuController::all().size(), 1u) << "the menu lives on across the reload";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);
}

TEST_F(GameDebugMenuTest, ResetWhileThePurchasePopupIsOpenBuysNothingAfterwards) {
    Progress().moneyValue = 1e6f;
    // The create popup of the open slot A1, opened by a finger's tap as a player would.
    BuildingSlot* slot = nullptr;
    for (BuildingSlot* s : ObjectTracker::Get<BuildingSlot>())
        if (s->slotId() == "A1") slot = s;
    ASSERT_NE(slot, nullptr);
    // Aims half a unit above the slot's origin and converts that point to screen coordinates,
    // where touches are given.
    const engine::Vec3 at =
        engine::Camera::main()->WorldToScreenPoint(slot->transform().position() + engine::Vec3(0, 0.5f, 0));
    // A tap is a touch that begins and ends at the same point, with a frame in between so that
    // both phases are seen. The ten frames of 0.05 s afterwards give the popup half a second to
    // open.
    engine->input().SetTouches({{0, {at.x, at.y}, {0, 0}, engine::TouchPhase::Began}});
    engine.Frames(1, 0.05f);
    engine->input().SetTouches({{0, {at.x, at.y}, {0, 0}, engine::TouchPhase::Ended}});
    engine.Frames(10, 0.05f);
    auto* popup = ObjectTracker::GetAny<CreateBuildingPopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isOpen());

    OpenPage("Prototype");
    ASSERT_TRUE(Press("Reset progress"));
    engine.Frames(10, 0.1f);
    // Looked up again because the reload replaces the scene, and the earlier pointer may no longer
    // be valid.
    popup = ObjectTracker::GetAny<CreateBuildingPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isOpen()) << "the reloaded city opens with no popup";
    for (const auto& [id, progress] : Progress().slotsProgress) EXPECT_FALSE(progress.isBuilt()) << id;
    // Exactly the starting money, so no purchase was charged after the reset.
    EXPECT_EQ(LiveCurrency().GetMoneyAmount(), 120.0f);
}

TEST_F(GameDebugMenuTest, TheThrottleMapsItsSliderToWorkItemsPerFrame) {
    struct Case {
        float v;
        int low, high;
    };
    // Float arithmetic calls for ranges, not exact values: 0.5 may miss 10,000,000 by 10 either
    // way. The curve is steep, as going from 0.5 to 0.99 multiplies the work by at least 63. Both
    // 1.0 and negative input give 0, meaning no throttle.
    for (const Case& c : {Case{0.0f, 0, 0}, Case{0.5f, 9999990, 10000010}, Case{0.99f, 630000000, 645000000},
                          Case{1.0f, 0, 0}, Case{-0.5f, 0, 0}}) {
        const int frames = PlayerProgressDebugMenu::ThrottleFrames(c.v);
        EXPECT_GE(frames, c.low) << c.v;
        EXPECT_LE(frames, c.high) << c.v;
    }
    // Through the slider: a little throttle, then none.
    OpenPage("[Debug] General");
    std::vector<UDM::UI::DefaultFloatSlider*> sliders;
    Menu().gameObject().GetComponentsInChildren(sliders);
    // The sliders are used by position below, the throttle first and the time scale second, so a
    // slider added to this page changes what the indexes mean.
    ASSERT_EQ(sliders.size(), 2u);
    engine::Slider& throttle = *sliders[0]->slider();
    // The slider stops short of 1.0, where ThrottleFrames would return 0 and the strongest setting
    // would turn the throttle off.
    EXPECT_FLOAT_EQ(throttle.maxValue(), 0.99f);
    throttle.SetValue(0.05f);
    ASSERT_NE(FramesSlowdown::Existing(), nullptr);
    EXPECT_EQ(FramesSlowdown::Existing()->frames, PlayerProgressDebugMenu::ThrottleFrames(0.05f));
    EXPECT_EQ(engine::GameObject::Find(FramesSlowdown::kObjectName)->isPersistent(), true);
    // The burner's result changes when it works, so comparing it across a single frame shows that
    // it ran.
    const float before = FramesSlowdown::Existing()->randomStuff();
    engine.Frames(1);
    EXPECT_NE(FramesSlowdown::Existing()->randomStuff(), before) << "the burner ran";
    throttle.SetValue(0.0f);
    // Turning the throttle off leaves the object in place with no work to do.
    EXPECT_EQ(FramesSlowdown::Existing()->frames, 0);

    // The time scale slider drives the engine's time scale within 0.15..1.
    engine::Slider& timeScale = *sliders[1]->slider();
    timeScale.SetValue(0.5f);
    EXPECT_FLOAT_EQ(engine->timeScale(), 0.5f);
    // Set on the engine directly, past the slider, so the return to 1 can only come from an update
    // during the next frame.
    engine->SetTimeScale(3.0f);
    engine.Frames(1);
    EXPECT_FLOAT_EQ(engine->timeScale(), 1.0f)
        << "a time scale beyond the slider is brought back while it shows";
}

TEST_F(GameDebugMenuTest, TheTargetFrameRateSliderReachesTheScreensRefreshRate) {
    struct Case {
        int refreshRate;
        int top;
    };
    // The top is the screen's refresh rate but never below 60: a 30 Hz screen still gets 60, while
    // 144 stays 144.
    for (const Case& c : {Case{30, 60}, Case{60, 60}, Case{120, 120}, Case{144, 144}}) {
        SCOPED_TRACE(c.refreshRate);
        EXPECT_EQ(PlayerProgressDebugMenu::MaxTargetFrameRate(c.refreshRate), c.top);
        // Set before the menu is created, and each rate gets a new menu, so the slider's range is
        // built from the rate under test.
        engine::Application::MutableFacts().refreshRate = c.refreshRate;
        UDM::DebugMenuController* menu = UDM::DebugMenuController::CreateFromTemplate("DefaultDebugMenu");
        ASSERT_NE(menu, nullptr);
        std::vector<UDM::UI::DefaultIntSlider*> sliders;
        // The flag includes inactive children, which is needed because this menu is never opened.
        menu->gameObject().GetComponentsInChildren(sliders, true);
        ASSERT_EQ(sliders.size(), 1u);
        EXPECT_EQ(sliders[0]->min(), 15);
        EXPECT_EQ(sliders[0]->max(), c.top);
        // Removes the extra menu, with a frame for it to take effect, so that the fixture's menu
        // is the one used again after the loop.
        engine::Object::Destroy(&menu->gameObject());
        engine.Frames(1);
    }
    OpenPage("[Debug] General");
    std::vector<UDM::UI::DefaultIntSlider*> sliders;
    Menu().gameObject().GetComponentsInChildren(sliders);
    sliders.at(0)->slider()->SetValue(30.0f);
    EXPECT_EQ(engine->targetFrameRate(), 30);
}

// Counts the calls it receives, to show that each button reaches the manager once per tap.
class CountingFires final : public IFiresManager {
public:
    int started = 0, stopped = 0;
    void SetTheWholeCityOnFire() override { ++started; }
    void StopAllFires() override { ++stopped; }

protected:
    // Tracks itself under the interface, not its own class, because that is the key by which the
    // buttons find a manager.
    void Awake() override { ObjectTrackerExtensions::Track<IFiresManager>(this); }
};

TEST_F(GameDebugMenuTest, TheFireButtonsCallTheFiresManagerOrSayThereIsNone) {
    OpenPage("Prototype");
    // The gameplay scene's own fires manager: stopping all fires keeps new ones away for 300 s.
    auto* sceneFires = ObjectTracker::GetAny<FiresManager>();
    ASSERT_NE(sceneFires, nullptr);
    ASSERT_TRUE(Press("Stop all fires"));
    // The half second of tolerance covers the frame that Press runs after the tap, during which
    // the timer may already move.
    EXPECT_NEAR(sceneFires->timer(), FiresManager::kQuietAfterStop, 0.5f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "There is no fires manager in this scene"), 0);

    // With the scene's manager gone, neither button has a target. Each tap must log its own
    // warning, so two taps take the count from 0 to 2.
    engine::Object::Destroy(sceneFires);
    engine.Frames(1);
    ASSERT_TRUE(Press("Set all city on fire"));
    ASSERT_TRUE(Press("Stop all fires"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "There is no fires manager in this scene"), 2);

    auto* fires = engine::GameObject::Create("Fires")->AddComponent<CountingFires>();
    engine.Frames(1);
    ASSERT_TRUE(Press("Set all city on fire"));
    ASSERT_TRUE(Press("Stop all fires"));
    // The second stop tap makes the totals differ, 1 against 2, so swapped buttons would be
    // noticed.
    ASSERT_TRUE(Press("Stop all fires"));
    EXPECT_EQ(fires->started, 1);
    EXPECT_EQ(fires->stopped, 2);
}

TEST_F(GameDebugMenuTest, SwitchSkinTogglesTheCitysLookOnce) {
    const int before = Progress().skinIndex;
    OpenPage("Prototype");
    ASSERT_TRUE(Press("Switch skin"));
    engine.Frames(2);
    // There are two skins, 0 and 1, and the index wraps: 0 becomes 1 and 1 becomes 0.
    EXPECT_EQ(Progress().skinIndex, (before + 1) % 2);
    // The request flag is static and must be cleared once handled; left set, it would carry over
    // to whatever runs next.
    EXPECT_FALSE(OnSkinSwitch::shouldSwitchSkin);
}

TEST_F(GameDebugMenuTest, ThePlatformToolsOpenFromTheGeneralPageAndTheInterfaceHides) {
    engine::LogConsole* console = engine::LogConsole::current();
    engine::FrameRateMonitor* monitor = engine::FrameRateMonitor::current();
    ASSERT_NE(console, nullptr);
    ASSERT_NE(monitor, nullptr);
    OpenPage("[Debug] General");
    ASSERT_TRUE(Press("Open log console"));
    EXPECT_TRUE(console->isOpen());
    EXPECT_FALSE(Menu().IsDebugMenuShown()) << "the menu closes for the console";
    ASSERT_TRUE(Press("Close"));
    EXPECT_FALSE(console->isOpen());

    // Opening the console closed the menu, so the page has to be opened again before the next
    // tool. The same holds after the frame-rate monitor.
    OpenPage("[Debug] General");
    ASSERT_TRUE(Press("Toggle FPS & Memory"));
    EXPECT_TRUE(monitor->isShown());
    EXPECT_FALSE(Menu().IsDebugMenuShown());

    OpenPage("[Debug] General");
    ASSERT_TRUE(Press("Toggle UI visibility"));
    EXPECT_TRUE(InvisibleUI::IsInvisible());
    const engine::Component& button = *Menu().DebugButton();
    EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(button), 0.0f) << "the open button hides too";
    const engine::GameObject* hud = engine::GameObject::Find("HUD");
    ASSERT_NE(hud, nullptr);
    EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(*hud), 0.0f) << "the city's counters hide";
    // No OpenPage here: this switch leaves the menu open, and hiding the interface must not block
    // the control that brings it back.
    ASSERT_TRUE(Press("Toggle UI visibility")) << "the controls still take taps";
    EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(button), 1.0f);
}

TEST_F(GameDebugMenuTest, TheBackKeyClosesTheMenu) {
    engine.Frames(10, 0.1f);  // back buttons ignore presses in their first second
    OpenPage("Money");
    // The key is held for one frame and released in the next, so the menu sees a complete press.
    engine->input().SetKeyHeld(engine::KeyCode::Escape, true);
    engine.Frames(1);
    engine->input().SetKeyHeld(engine::KeyCode::Escape, false);
    engine.Frames(1);
    EXPECT_FALSE(Menu().IsDebugMenuShown());
}

TEST_F(GameDebugMenuTest, StartUpPutsTheToolsOnPersistentObjectsWithTheButtonHiddenAlongWithTheInterface) {
    UDM::DebugMenuController& menu = Menu();
    EXPECT_TRUE(menu.gameObject().isPersistent());
    EXPECT_TRUE(engine::LogConsole::current()->gameObject().isPersistent());
    EXPECT_TRUE(engine::FrameRateMonitor::current()->gameObject().isPersistent());
    ASSERT_NE(menu.DebugButton(), nullptr);
    EXPECT_NE(menu.DebugButton()->GetComponent<InvisibleUI>(), nullptr);
    const auto* rect = menu.DebugButton()->GetComponent<engine::RectTransform>();
    // Equal minimum and maximum anchors fix the button at three quarters of the parent's height
    // without stretching it vertically; the pivot matches.
    EXPECT_FLOAT_EQ(rect->anchorMin().y, 0.75f);
    EXPECT_FLOAT_EQ(rect->anchorMax().y, 0.75f);
    EXPECT_FLOAT_EQ(rect->pivot().y, 0.75f);
    std::vector<std::string> pages;
    for (const auto& page : menu.pages()) pages.push_back(page->Name());
    // The comparison covers order as well as content, so adding or moving a page means updating
    // this list.
    EXPECT_EQ(pages, (std::vector<std::string>{"Money", "Protected Time", "Prototype", "[Debug] General"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, ""), 0);

    // A cut-out on the right edge (a phone held sideways): the open button moves inside the safe area.
    const engine::Rect before = rect->screenRect();
    EXPECT_NEAR(before.x + before.width, 540.0f, 0.5f);
    // The safe area ends at x = 500 where the button's right edge was at 540, so the button must
    // move 40 to the left and keep its height.
    engine::Application::MutableFacts().safeArea = {0, 0, 500, 960};
    engine.Frames(2);
    const engine::Rect after = rect->screenRect();
    EXPECT_NEAR(after.x + after.width, 500.0f, 0.5f);
    EXPECT_NEAR(after.y, before.y, 0.5f);
}

// Does not use the fixture, whose SetUp starts the game and requires one debug menu. The build
// flag has to be cleared before BeforeSceneLoad runs.
TEST(GameDebugMenuReleaseTest, ABuildThatIsNotADevelopmentBuildHasNoDebugTools) {
    testing_support::TestEngine engine;
    engine::Application::MutableFacts().isDebugBuild = false;
    Preloading::BeforeSceneLoad();
    engine.Frames(1);
    EXPECT_TRUE(UDM::DebugMenuController::all().empty());
    EXPECT_EQ(engine::LogConsole::current(), nullptr);
    EXPECT_EQ(engine::FrameRateMonitor::current(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("ObjectTrackerDebugInfo"), nullptr);
    Preloading::Shutdown();
}

TEST(InvisibleUITest, MarkedElementsHideTogetherAndNewOnesFollowTheSwitch) {
    testing_support::TestEngine engine;
    auto* first = engine::GameObject::Create("First")->AddComponent<InvisibleUI>();
    auto* second = engine::GameObject::Create("Second")->AddComponent<InvisibleUI>();
    EXPECT_EQ(first->GetComponent<engine::CanvasGroup>(), nullptr) << "no group until one is needed";
    InvisibleUI::SetInvisible(true);
    EXPECT_FLOAT_EQ(first->canvasGroup().alpha(), 0.0f);
    EXPECT_FLOAT_EQ(second->canvasGroup().alpha(), 0.0f);
    auto* late = engine::GameObject::Create("Late")->AddComponent<InvisibleUI>();
    EXPECT_FLOAT_EQ(late->canvasGroup().alpha(), 0.0f) << "made while hidden, hidden at once";
    // An inactive element misses the toggle: its alpha stays 0 while the first returns to 1, and
    // it takes the current state only when it is activated again.
    second->gameObject().SetActive(false);
    InvisibleUI::ToggleInvisible();
    EXPECT_FLOAT_EQ(first->canvasGroup().alpha(), 1.0f);
    EXPECT_FLOAT_EQ(second->canvasGroup().alpha(), 0.0f);
    second->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(second->canvasGroup().alpha(), 1.0f) << "caught up when shown again";
    // The switch is static and outlives this test's engine, so it is left at visible for the tests
    // that follow.
    InvisibleUI::SetInvisible(false);
}

TEST(FramesSlowdownTest, OneInstanceBurnsItsWorkItemsAfterEveryFrame) {
    testing_support::TestEngine engine;
    FramesSlowdown& slowdown = FramesSlowdown::Instance();
    EXPECT_EQ(&FramesSlowdown::Instance(), &slowdown);
    EXPECT_EQ(slowdown.gameObject().name(), "[Debug] Frames Slowdown");
    EXPECT_TRUE(slowdown.gameObject().isPersistent());
    engine.Frames(3);
    EXPECT_EQ(slowdown.randomStuff(), 0.0f) << "off: nothing drawn";
    // Negative counts are clamped to 0, which is the off state.
    slowdown.SetFrames(-5);
    EXPECT_EQ(slowdown.frames, 0);
    slowdown.SetFrames(1000);
    engine.Frames(1);
    // The result stays strictly between 0 and 1 once work has run, so it can be told apart from
    // the untouched 0 checked above.
    EXPECT_GT(slowdown.randomStuff(), 0.0f);
    EXPECT_LT(slowdown.randomStuff(), 1.0f);
}

}  // namespace
}  // namespace Game::Tests
