// The scene queue: which request is shown when, one popup at a time, settings at wake-up, the log
// lines of every refusal, and closing popups.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "game/scenes/SceneController.h"
#include "game/scenes/SceneDeclarations.h"
#include "game/scenes/SceneManagerWrapper.h"
#include "game/scenes/Scenes.h"
#include "tests/support/TestEngine.h"

namespace {

using Game::Scenes;

// The label "default" tells settings that were made without a text from those a request supplied.
struct LabelSettings : Game::SceneSettings {
    LabelSettings() = default;
    explicit LabelSettings(std::string text) : label(std::move(text)) {}
    std::string label = "default";
};

// Controllers record the order they woke in and what settings they held at that moment.
std::vector<std::string> g_awoken;
// An empty optional means the controller woke with no settings at all, which differs from waking
// with settings whose label is "default".
std::map<std::string, std::optional<std::string>> g_settingsAtAwake;
bool g_popupsCloseThemselves = false;

// Stands in for a real scene controller. Label goes through settings(), which makes a default and
// warns when none were given, so calling it is itself a step in some tests.
template <class T>
class TestScene : public Game::SceneController<T, LabelSettings> {
public:
    const std::string& Label() { return this->settings().label; }

protected:
    void OnAwake() override {
        const std::string name = Game::SceneTypeName<T>();
        g_awoken.push_back(name);
        // Reads the member directly, because settings() would create the missing default and log a
        // warning, hiding the very state to be recorded. A later wake-up of the same type
        // overwrites the entry.
        g_settingsAtAwake[name] = this->m_settings ? std::optional(this->m_settings->label) : std::nullopt;
    }
};

// A popup that closes itself on its first frame when the test asks for it.
template <class T>
class TestPopup : public TestScene<T> {
protected:
    void Update() override {
        // The flag m_closed keeps Close to a single call, even if further updates arrive before
        // the scene is unloaded.
        if (!g_popupsCloseThemselves || m_closed) return;
        m_closed = true;
        this->Close();
    }
    bool m_closed = false;
};

// The bodies are empty because the type itself is what matters: it is the key of the scene
// declaration, and its name is also the name of the object and component in the scene files.
class CityController final : public TestScene<CityController> {};
class OtherController final : public TestScene<OtherController> {};
class ShopController final : public TestScene<ShopController> {};
class PopupA final : public TestPopup<PopupA> {};
class PopupB final : public TestPopup<PopupB> {};
class PopupHigh final : public TestPopup<PopupHigh> {};
class ShopOnlyPopup final : public TestPopup<ShopOnlyPopup> {};
// Declared under the scene name "Missing", for which SetUp writes no file, so its load fails.
class MissingPopup final : public TestPopup<MissingPopup> {};
class EmptyPopup final : public TestPopup<EmptyPopup> {};
// Left out of Declare on purpose, so a request for it finds no scene name.
class NamelessController final : public TestScene<NamelessController> {};

// Gives the object the same name as its component, which Find depends on: SceneWith("PopupA")
// holds one object "PopupA" with one component of type PopupA.
std::string SceneWith(const std::string& component) {
    return R"({"objects":[{"name":")" + component + R"(","components":[{"type":")" + component + R"("}]}]})";
}

// Compares the level and the entire text, so a change of wording in the log fails the test; the
// Count checks elsewhere match only a part of a line.
bool HasLine(const engine::LogCapture& capture, engine::LogLevel level, const std::string& text) {
    for (const engine::LogLine& line : capture.Lines())
        if (line.level == level && line.text == text) return true;
    return false;
}

// Each test starts with the city loaded, an empty wake-up list and the declarations below.
// Requests then go through Scenes, and Frames lets the queue load, wake and close scenes, so
// results are read only after enough frames.
class SceneManagerTest : public ::testing::Test {
protected:
    // The scene declarations are the process's: these tests declare their own (City is the start-up
    // scene here) and give the others back, so no test before or after sees the difference.
    static void Declare() {
        using Game::SceneDeclarations;
        // Components are registered so that the type names in the scene files can be resolved; the
        // declarations further down tie a controller type to its scene name. A type that no scene
        // file mentions needs only the second.
        engine::TypeRegistry::RegisterComponent<CityController>("CityController");
        engine::TypeRegistry::RegisterComponent<OtherController>("OtherController");
        engine::TypeRegistry::RegisterComponent<ShopController>("ShopController");
        engine::TypeRegistry::RegisterComponent<PopupA>("PopupA");
        engine::TypeRegistry::RegisterComponent<PopupB>("PopupB");
        engine::TypeRegistry::RegisterComponent<PopupHigh>("PopupHigh");
        engine::TypeRegistry::RegisterComponent<ShopOnlyPopup>("ShopOnlyPopup");
        SceneDeclarations::Register<CityController>("City", {.startUp = true});
        SceneDeclarations::Register<OtherController>("Other");
        SceneDeclarations::Register<ShopController>("Shop");
        SceneDeclarations::Register<PopupA>("PopupA");
        SceneDeclarations::Register<PopupB>("PopupB");
        // Ranks above the popups declared without a priority, whatever order they are requested
        // in.
        SceneDeclarations::Register<PopupHigh>("PopupHigh", {.priority = 5});
        // Of the two locations only the shop has a scene, so this popup can be shown there and has
        // to wait over the city.
        SceneDeclarations::Register<ShopOnlyPopup>(
            "ShopOnlyPopup",
            {.popupLocations = {Game::TypeKeyOf<ShopController>(), Game::TypeKeyOf<NamelessController>()}});
        SceneDeclarations::Register<MissingPopup>("Missing");
        SceneDeclarations::Register<EmptyPopup>("Empty");
    }

    void SetUp() override {
        // Runs before any scene is loaded, because waking controllers are matched against the
        // declarations. The table is empty at this point, as m_ownDeclarations was constructed
        // before SetUp.
        Declare();
        g_awoken.clear();
        g_settingsAtAwake.clear();
        g_popupsCloseThemselves = false;
        for (const char* name : {"CityController", "OtherController", "ShopController", "PopupA", "PopupB",
                                 "PopupHigh", "ShopOnlyPopup"})
            content.Write(std::string("scenes/") + name + ".json", SceneWith(name));
        content.Write("scenes/City.json", SceneWith("CityController"));
        content.Write("scenes/Other.json", SceneWith("OtherController"));
        content.Write("scenes/Shop.json", SceneWith("ShopController"));
        // The same controller in a scene of another name, for a request that names its scene
        // itself.
        content.Write("scenes/PopupACopy.json", SceneWith("PopupA"));
        // A declared scene whose file holds no controller: nothing ever takes its request.
        content.Write("scenes/Empty.json", R"({"objects":[{"name":"Nothing"}]})");
        // The city is the build's first scene: loaded directly, not through the queue.
        engine->scenes().LoadScene("City");
        // The city's own wake-up is not part of the orders the tests compare.
        g_awoken.clear();
    }

    Game::SceneManagerWrapper& manager() { return *Scenes::manager(); }
    bool IsLoaded(const std::string& sceneName) {
        return engine->scenes().GetSceneByName(sceneName) != nullptr;
    }
    // Searches by object name and not by scene, so it also finds a PopupA that was loaded from the
    // scene PopupACopy.
    template <class T>
    T* Find() {
        engine::GameObject* object = engine::GameObject::Find(Game::SceneTypeName<T>());
        return object ? object->GetComponent<T>() : nullptr;
    }

    // Made first and undone last, after the engine is gone.
    struct OwnDeclarations {
        // Exchange installs the table it is given and returns the previous one, so this line both
        // saves the process's declarations and leaves an empty table.
        Game::SceneDeclarations::Table process = Game::SceneDeclarations::Exchange({});
        ~OwnDeclarations() { Game::SceneDeclarations::Exchange(std::move(process)); }
    } m_ownDeclarations;
    // Must stay above engine, whose initialiser uses its path; members are destroyed in reverse,
    // so the engine also goes before the content it reads.
    testing_support::TempContent content;
    testing_support::TestEngine engine{content.path()};
};

// All requests of a case are made in one go, before a frame runs. The expected order is the order
// in which the controllers woke, which is the order the scenes were shown in.
struct OrderCase {
    const char* name;
    std::vector<std::function<void()>> requests;
    std::vector<std::string> expectedOrder;
    // Requests still waiting once everything that could be shown was shown and closed.
    size_t expectedLeftInQueue;
};

TEST_F(SceneManagerTest, QueuedScenesAreShownInChoiceOrder) {
    const auto popupA = [] { Scenes::OpenPopup<PopupA>(); };
    const auto popupB = [] { Scenes::OpenPopup<PopupB>(); };
    // With B, A and High requested, B is already loading when High arrives, so High passes only A
    // and the order is B, High, A.
    const auto popupHigh = [] { Scenes::OpenPopup<PopupHigh>(); };
    // Over the city it is passed over: with B, this one and A requested, A follows B and one
    // request is left at the end.
    const auto shopOnly = [] { Scenes::OpenPopup<ShopOnlyPopup>(); };
    // Added beside the city and not as a popup, so popups may still open over it.
    const auto shop = [] { Scenes::OpenAdditive<ShopController>(); };
    const auto other = [] { Scenes::SwitchTo<OtherController>(); };
    // The first request starts loading at once, so it is shown first and holds the others back.
    const std::vector<OrderCase> cases = {
        {"two popups: the earlier first", {popupA, popupB}, {"PopupA", "PopupB"}, 0},
        {"higher priority overtakes", {popupB, popupA, popupHigh}, {"PopupB", "PopupHigh", "PopupA"}, 0},
        {"equal priority keeps request order",
         {popupHigh, popupB, popupA},
         {"PopupHigh", "PopupB", "PopupA"},
         0},
        {"a full scene goes before waiting popups",
         {popupB, popupHigh, other},
         {"PopupB", "OtherController", "PopupHigh"},
         0},
        {"a full scene overtakes a popup that could show",
         {shop, popupA, other},
         {"ShopController", "OtherController", "PopupA"},
         0},
        {"a located popup waits without blocking", {popupB, shopOnly, popupA}, {"PopupB", "PopupA"}, 1},
        {"a located popup shows over its scene", {shop, shopOnly}, {"ShopController", "ShopOnlyPopup"}, 0},
    };
    // Without this the first popup would stay open and every later popup would wait for good.
    g_popupsCloseThemselves = true;
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops whatever scenes the previous case left, above all the shop, over which the located
        // popup could show.
        engine->scenes().LoadScene("City");
        g_awoken.clear();
        for (const auto& request : c.requests) request();
        engine.Frames(20);
        EXPECT_EQ(g_awoken, c.expectedOrder);
        EXPECT_EQ(manager().scenesToShow().size(), c.expectedLeftInQueue);
        EXPECT_FALSE(IsLoaded("PopupA") || IsLoaded("PopupB") || IsLoaded("PopupHigh"))
            << "every popup closed";
        // Leaves the next case an empty queue.
        if (c.expectedLeftInQueue > 0) {
            // Opening the shop gives the waiting popup its location, so the queue drains.
            // Otherwise the request would carry over and appear in the order of the next case.
            shop();
            engine.Frames(10);
            EXPECT_TRUE(manager().NothingToShow()) << "the located popup shows once its scene opens";
        }
    }
}

TEST_F(SceneManagerTest, OnePopupAtATimeAndClosingOpensTheNext) {
    Scenes::OpenPopup<PopupA>(LabelSettings("first"));
    Scenes::OpenPopup<PopupB>(LabelSettings("second"));
    engine.Frames(5);
    PopupA* a = Find<PopupA>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isPopup()) << "it was added on top of the city";
    EXPECT_FALSE(IsLoaded("PopupB")) << "the second popup waits while the first is open";
    EXPECT_FALSE(Scenes::IsSomeSceneCurrentlyLoading());
    ASSERT_EQ(manager().scenesToShow().size(), 1u);
    // A request without a loading operation has not been started; it is merely waiting in the
    // queue.
    EXPECT_FALSE(manager().scenesToShow()[0].sceneLoadingOperation);
    EXPECT_EQ(manager().cachedOpenPopups(), std::vector<std::string>{"PopupA"});

    // The popup is destroyed in the frames that follow, so the pointer is not used again.
    a->Close();
    engine.Frames(5);
    EXPECT_FALSE(IsLoaded("PopupA"));
    EXPECT_TRUE(IsLoaded("City")) << "closing a popup leaves the scene below";
    EXPECT_TRUE(IsLoaded("PopupB"));
    EXPECT_EQ(g_awoken, (std::vector<std::string>{"PopupA", "PopupB"}));
    EXPECT_EQ(manager().cachedOpenPopups(), std::vector<std::string>{"PopupB"});
    EXPECT_TRUE(Scenes::NothingToShow());
}

TEST_F(SceneManagerTest, SettingsReachTheControllerBeforeItsOwnWakeUp) {
    engine::LogCapture capture;
    Scenes::OpenPopup<PopupA>(LabelSettings("for A"));
    engine.Frames(3);
    EXPECT_EQ(g_settingsAtAwake["PopupA"], std::optional<std::string>("for A"));
    EXPECT_EQ(Find<PopupA>()->Label(), "for A");

    Scenes::SwitchTo<OtherController>(LabelSettings("switched"));
    engine.Frames(3);
    EXPECT_EQ(g_settingsAtAwake["OtherController"], std::optional<std::string>("switched"));
    EXPECT_FALSE(IsLoaded("City") || IsLoaded("PopupA")) << "a switch replaces every scene";
    // Label was called as well, so this also shows that the settings passed in were used and no
    // default had to be made.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);

    // A waiting request of the same type is not the one being loaded, so it keeps its settings.
    Scenes::OpenPopup<PopupB>();
    engine.Frames(3);
    Scenes::OpenPopup<PopupA>(LabelSettings("waits for B"));
    // An additive load is not held back by the open popup. Two requests for PopupA now exist at
    // once, and only the one being loaded may hand over its settings.
    Scenes::OpenAdditive<PopupA>(LabelSettings("loaded now"));
    engine.Frames(3);
    EXPECT_EQ(g_settingsAtAwake["PopupA"], std::optional<std::string>("loaded now"));
    ASSERT_EQ(manager().scenesToShow().size(), 1u);
    // The popup request is the one left, so the additive request was the one consumed.
    EXPECT_TRUE(manager().scenesToShow()[0].asPopup);
    EXPECT_EQ(engine::GameObject::Find("SceneManager"), &manager().gameObject()) << "the manager survives";
    EXPECT_TRUE(manager().gameObject().isPersistent());
}

TEST_F(SceneManagerTest, StartUpSceneWakesWithDefaultsAndOthersWarn) {
    EXPECT_EQ(Game::SceneDeclarations::StartUpScene(), Game::TypeKeyOf<CityController>());
    engine::LogCapture capture;
    // Loaded directly and not through the queue, yet the start-up scene is given default settings
    // before it wakes.
    engine->scenes().LoadScene("City");
    EXPECT_EQ(g_settingsAtAwake["CityController"], std::optional<std::string>("default"));
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0) << "the start-up scene needs no request";

    engine->scenes().LoadScene("PopupA", engine::LoadSceneMode::Additive);
    EXPECT_TRUE(
        HasLine(capture, engine::LogLevel::Warning,
                "[Scenes] Scene 'PopupA' was not found in the scenes queue. Did you load it outside of "
                "'Scenes' module?"));
    EXPECT_EQ(g_settingsAtAwake["PopupA"], std::nullopt);
    // This first read creates the default and logs the warning checked next, so the two checks
    // cannot change places.
    EXPECT_EQ(Find<PopupA>()->Label(), "default");
    EXPECT_TRUE(HasLine(capture, engine::LogLevel::Warning,
                        "Settings for 'PopupA' were not set, using default value..."));
    Find<PopupA>()->Label();
    EXPECT_EQ(capture.Count("were not set"), 1) << "the default is kept after the first use";
}

// Unlike an order case, one function makes all the requests. Where a second request follows the
// refused one, its scene in the expected order proves that the refusal did not block the queue.
struct RefusalCase {
    const char* name;
    std::function<void()> requests;
    engine::LogLevel level;
    std::string line;
    std::vector<std::string> expectedOrder;
};

TEST_F(SceneManagerTest, RefusedRequestsAreLoggedAndTheQueueGoesOn) {
    const std::vector<RefusalCase> cases = {
        {"controller without a scene name",
         [] {
             Scenes::OpenPopup<NamelessController>();
             Scenes::OpenPopup<PopupA>();
         },
         engine::LogLevel::Error,
         "[Scenes] Scene controller 'NamelessController' doesn't specify scene name!",
         {"PopupA"}},
        {"the same switch twice before it loads",
         [] {
             Scenes::SwitchTo<OtherController>(LabelSettings("kept"));
             // The first request wins: its settings are used and the later ones are discarded,
             // which the last check of this test confirms.
             Scenes::SwitchTo<OtherController>(LabelSettings("dropped"));
         },
         engine::LogLevel::Warning,
         "Trying to load the same scene twice: 'Other', probably a mistake.",
         {"OtherController"}},
        {"a scene file that does not exist",
         [] {
             Scenes::OpenPopup<MissingPopup>();
             Scenes::OpenPopup<PopupA>();
         },
         engine::LogLevel::Error,
         "[Scenes] Scene 'MissingPopup' could not be loaded from 'Missing'; request dropped.",
         {"PopupA"}},
        {"a loaded scene whose controller never woke",
         [] {
             Scenes::OpenPopup<EmptyPopup>();
             Scenes::OpenPopup<PopupA>();
         },
         engine::LogLevel::Error,
         "[Scenes] Scene 'Empty' loaded without its controller 'EmptyPopup'; it is closed and the request "
         "dropped.",
         {"PopupA"}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine->scenes().LoadScene("City");
        g_awoken.clear();
        // Made anew for each case and after the city has loaded, so a line from an earlier case
        // cannot satisfy the check.
        engine::LogCapture capture;
        c.requests();
        engine.Frames(10);
        EXPECT_TRUE(HasLine(capture, c.level, c.line));
        EXPECT_EQ(g_awoken, c.expectedOrder);
    }
    // Can be checked after the loop because only the wake-up list is cleared between cases, and no
    // later case wakes OtherController.
    EXPECT_EQ(g_settingsAtAwake["OtherController"], std::optional<std::string>("kept"));
}

// A popup scene that loads without its controller would stay on screen with nothing to close it.
TEST_F(SceneManagerTest, APopupSceneWithoutItsControllerIsClosedAndTheQueueMovesOn) {
    engine::LogCapture capture;
    Scenes::OpenPopup<EmptyPopup>();
    engine.Frames(10);
    EXPECT_FALSE(IsLoaded("Empty"));
    EXPECT_FALSE(Scenes::IsQueuedOrOpen<EmptyPopup>()) << "a later request may try again";
    EXPECT_TRUE(Scenes::NothingToShow());
    EXPECT_EQ(capture.Count("Que pasa"), 0);
    EXPECT_EQ(capture.Count("loaded without its controller"), 1) << "said once, not on every later choice";

    Scenes::OpenPopup<PopupA>();
    engine.Frames(5);
    EXPECT_TRUE(IsLoaded("PopupA"));
    // The name of the empty popup scene must be gone from this list, or it would still count as
    // open and hold back later popups.
    EXPECT_EQ(manager().cachedOpenPopups(), std::vector<std::string>{"PopupA"});

    // A switch keeps the scene it loaded (there is nothing else to show), only the request goes.
    Scenes::SwitchTo<EmptyPopup>();
    engine.Frames(5);
    EXPECT_TRUE(IsLoaded("Empty"));
    EXPECT_FALSE(IsLoaded("City"));
    EXPECT_TRUE(Scenes::NothingToShow());
}

TEST_F(SceneManagerTest, NothingStartsWhileALoadIsInProgress) {
    // Keeps the shop's load unfinished for as long as the test needs, instead of depending on how
    // many frames a load takes.
    Scenes::SetAllowSceneActivation(false);
    Scenes::OpenAdditive<ShopController>();
    engine.Frames(3);
    EXPECT_TRUE(Scenes::IsSomeSceneCurrentlyLoading()) << "held before activation";
    Scenes::OpenPopup<PopupA>();
    engine.Frames(3);
    // A request stays in the queue while it loads, so the shop is still entry 0 and the popup is
    // entry 1.
    ASSERT_EQ(manager().scenesToShow().size(), 2u);
    EXPECT_FALSE(manager().scenesToShow()[1].sceneLoadingOperation) << "the popup waits for the shop";
    EXPECT_TRUE(g_awoken.empty());

    // Releases the held load; the shop then wakes first, and only after that can the popup start.
    Scenes::SetAllowSceneActivation(true);
    engine.Frames(5);
    EXPECT_EQ(g_awoken, (std::vector<std::string>{"ShopController", "PopupA"}));
    EXPECT_FALSE(Scenes::IsSomeSceneCurrentlyLoading());
}

TEST_F(SceneManagerTest, PopupUnderACustomNameStillCountsAsOpen) {
    // The last argument replaces the declared scene name, so the controller type and the loaded
    // scene no longer share a name.
    Scenes::OpenPopup<PopupA>(LabelSettings("copy"), "PopupACopy");
    Scenes::OpenPopup<PopupB>();
    engine.Frames(5);
    ASSERT_TRUE(IsLoaded("PopupACopy"));
    EXPECT_FALSE(IsLoaded("PopupB")) << "one popup at a time, whatever its scene's name";

    // Has to go by the scene the popup lives in: no scene called PopupA is loaded here, so the
    // declared name would lead nowhere.
    Find<PopupA>()->Close();
    engine.Frames(5);
    EXPECT_FALSE(IsLoaded("PopupACopy")) << "closing unloads the scene the popup is in";
    EXPECT_TRUE(IsLoaded("PopupB"));
}

TEST_F(SceneManagerTest, ClosingASceneStartedOnItsOwnSwitchesToTheStartUpScene) {
    // This load replaces the city, so nothing lies below PopupA and it does not count as a popup.
    engine->scenes().LoadScene("PopupA");
    PopupA* alone = Find<PopupA>();
    ASSERT_NE(alone, nullptr);
    EXPECT_FALSE(alone->isPopup());
    // With no scene underneath to return to, Close becomes a switch to the start-up scene; the
    // pointer is dead once the frames have run.
    alone->Close();
    engine.Frames(3);
    EXPECT_TRUE(IsLoaded("City"));
    EXPECT_FALSE(IsLoaded("PopupA"));
    EXPECT_EQ(g_settingsAtAwake["CityController"], std::optional<std::string>("default"));

    engine::LogCapture capture;
    // Closing the start-up scene only leaves a log line. Switching to itself would make no sense,
    // so the city stays loaded.
    Find<CityController>()->Close();
    engine.Frames(3);
    EXPECT_TRUE(capture.Contains("is the start-up scene")) << "the start-up scene has nothing to close to";
    EXPECT_TRUE(IsLoaded("City"));
}

}  // namespace
