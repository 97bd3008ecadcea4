// The city's looks: each applier kind, the switch request (V key and flag), saving, bad saved
// indices and the demo scene.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/Camera.h"
#include "engine/world/Light.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/MeshShape.h"
#include "engine/world/RenderSettings.h"
#include "game/city/AmbientLightColorSkin.h"
#include "game/city/CameraBackgroundSkin.h"
#include "game/city/GameObjectOnOffSkin.h"
#include "game/city/LineRendererSkin.h"
#include "game/city/MeshMaterialSkin.h"
#include "game/city/SceneLightSkin.h"
#include "game/city/SkinTypes.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"
#include "game/core/Services.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "tests/support/TestEngine.h"

namespace Game::Tests {
namespace {

using engine::Color;

// Three colours that differ pairwise, so a comparison tells skin 0, skin 1 and "the applier did
// not write here" apart. Tests paint a target with kUntouched first where a default colour could
// be mistaken for a result.
const Color kDay{1.0f, 0.0f, 0.0f, 1.0f};
const Color kEvening{0.0f, 0.0f, 1.0f, 1.0f};
const Color kUntouched{0.0f, 1.0f, 0.0f, 1.0f};

// Applier on a fresh object, configured before it wakes, as a scene would build it.
template <class T, class Configure>
T* AddApplier(const std::string& name, Configure configure) {
    auto* go = engine::GameObject::Create(name);
    // The object is switched off before the component is added, so adding it does not wake it.
    // Switching it back on at the end wakes and enables the applier with its skins and target
    // already in place, and that is the moment it first paints. A target that must show the first
    // paint therefore has to exist before this call.
    go->SetActive(false);
    T* applier = go->AddComponent<T>();
    configure(*applier);
    go->SetActive(true);
    return applier;
}

// Shared setup for the skin tests: a running engine, a real event bus and a real storage, with a
// recorder that keeps the skin indices posted on the bus in order. The switch flag and the render
// settings are global state that outlives a test, so both are reset before and after each one.
class SkinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSkinTypes(); }

    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        OnSkinSwitch::shouldSwitchSkin = false;
        engine::RenderSettings::Reset();
        Services::Set<IEventBus>(&bus);
        RestartStorage();
        // The recorder is itself a subscriber, which is why a bus with no applier listening still
        // counts one OnSkinSwitch subscriber.
        posts = bus.Subscribe<OnSkinSwitch>([this](const OnSkinSwitch& e) { posted.push_back(e.skinIndex); });
    }
    void TearDown() override {
        OnSkinSwitch::shouldSwitchSkin = false;
        engine::RenderSettings::Reset();
        Services::Set<IStorage>(nullptr);
        Services::Set<IEventBus>(nullptr);
    }

    // A new storage on the same preferences: what the next start of the game reads.
    void RestartStorage() {
        // The service pointer is cleared first because the assignment below destroys the old
        // storage; otherwise Services would briefly hold a dangling pointer. A reference taken
        // from progress() before this call belongs to the old storage, so tests call progress()
        // again afterwards.
        Services::Set<IStorage>(nullptr);
        storage = std::make_unique<DefaultJsonStorage>(JsonConverters{}, engine->preferences());
        Services::Set<IStorage>(storage.get());
    }
    PlayerProgress& progress() { return storage->GetRef<PlayerProgress>(); }
    // Parses the raw text in the preferences instead of asking the storage, which shows which
    // fields were really written. A default filled in on reading would be invisible through
    // progress(). The parse throws if the text is not JSON.
    nlohmann::json Saved() {
        return nlohmann::json::parse(
            engine->preferences().GetString(DefaultJsonStorage::DataKey(PlayerProgress::FullName)));
    }

    AmbientLightColorSkin* AddAmbient() {
        return AddApplier<AmbientLightColorSkin>("Ambient", [](auto& a) { a.SetSkins({kDay, kEvening}); });
    }
    void PressV() {
        // One frame with the key down and one with it up. Without the second frame a following
        // PressV would look like the same key still being held, and the toggle reacts only to the
        // key going down.
        engine->input().SetKeyHeld(engine::KeyCode::V, true);
        engine.Frames(1);
        engine->input().SetKeyHeld(engine::KeyCode::V, false);
        engine.Frames(1);
    }

    // Members are destroyed in reverse order, so the engine goes last, after the subscription, the
    // storage that uses its preferences, and the bus. By then TearDown has cleared both service
    // pointers, so objects that die with the engine cannot reach the dead bus or storage through
    // Services.
    testing_support::TestEngine engine;
    DefaultEventBus bus{true};
    std::unique_ptr<DefaultJsonStorage> storage;
    std::shared_ptr<ISubscription> posts;
    std::vector<int> posted;
};

// Builds an applier of one kind with kDay for skin 0 and kEvening for skin 1 (or the kind's own
// equivalent), and answers whether its target currently shows skin i.
struct KindCase {
    const char* name;
    // The outer function creates the objects and the inner one inspects them. Creation has to be
    // deferred because the table of cases is a static that exists before a test has started an
    // engine.
    std::function<std::function<bool(int)>()> build;
};

class SkinKinds : public SkinTest, public ::testing::WithParamInterface<KindCase> {};

// Everything except 1 maps to the day colour, the same fallback to skin 0 that the tests expect of
// the appliers.
const Color& Pick(int skin) {
    return skin == 1 ? kEvening : kDay;
}

const KindCase kKindCases[] = {
    {"AmbientLightColorSkin",
     []() -> std::function<bool(int)> {
         AddApplier<AmbientLightColorSkin>("Ambient", [](auto& a) { a.SetSkins({kDay, kEvening}); });
         return [](int i) { return engine::RenderSettings::ambientLight() == Pick(i); };
     }},
    {"SceneLightSkin",
     []() -> std::function<bool(int)> {
         auto* light = engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
         AddApplier<SceneLightSkin>("Sun skin", [light](auto& a) {
             a.SetSkins({kDay, kEvening});
             a.SetLight(light);
         });
         return [light](int i) { return light->color() == Pick(i); };
     }},
    {"LineRendererSkin",
     []() -> std::function<bool(int)> {
         auto* line = engine::GameObject::Create("Road")->AddComponent<engine::LineRenderer>();
         // Both ends start in a colour that belongs to neither skin, so the check for skin 0
         // cannot pass on a line that was not painted.
         line->SetColors(kUntouched, kUntouched);
         AddApplier<LineRendererSkin>("Road skin", [line](auto& a) {
             a.SetSkins({kDay, kEvening});
             a.SetLineRenderer(line);
         });
         return [line](int i) { return line->startColor() == Pick(i) && line->endColor() == Pick(i); };
     }},
    {"GameObjectOnOffSkin",
     []() -> std::function<bool(int)> {
         auto* day = engine::GameObject::Create("Day windows");
         auto* evening = engine::GameObject::Create("Lit windows");
         AddApplier<GameObjectOnOffSkin>("Windows", [day, evening](auto& a) { a.SetSkins({day, evening}); });
         return [day, evening](int i) {
             // Both objects are compared: for i = 0 the day object must be on and the evening one
             // off. An applier that turned one on but forgot to turn the other off would fail.
             return day->activeSelf() == (i == 0) && evening->activeSelf() == (i == 1);
         };
     }},
    {"MeshMaterialSkin",
     []() -> std::function<bool(int)> {
         auto* mesh = engine::GameObject::Create("House")->AddComponent<engine::MeshShape>();
         // Each skin lists primitives 0 and 2 and leaves out 1. The check then demands the skin's
         // colour on the two listed ones and kUntouched on the middle one, so an applier that
         // painted the whole mesh would fail.
         for (int k = 0; k < 3; ++k) mesh->AddPrimitive(engine::MeshPrimitive{.color = kUntouched});
         AddApplier<MeshMaterialSkin>("House skin", [mesh](auto& a) {
             a.SetSkins({MeshMaterialArray{{{0, kDay}, {2, kDay}}},
                         MeshMaterialArray{{{0, kEvening}, {2, kEvening}}}});
             a.SetMesh(mesh);
         });
         return [mesh](int i) {
             const auto& p = mesh->primitives();
             return p[0].color == Pick(i) && p[2].color == Pick(i) && p[1].color == kUntouched;
         };
     }},
    {"CameraBackgroundSkin",
     []() -> std::function<bool(int)> {
         auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
         AddApplier<CameraBackgroundSkin>("Sky", [camera](auto& a) {
             a.SetSkins({kDay, kEvening});
             a.SetCamera(camera);
         });
         return [camera](int i) { return camera->backgroundColor() == Pick(i); };
     }},
};

TEST_P(SkinKinds, ShowsTheSavedSkinWhenEnabledAndFollowsEverySwitch) {
    // The index is stored before the applier is built, because enabling it is what reads the saved
    // skin. No switch is posted before the first check.
    progress().skinIndex = 1;
    const auto shows = GetParam().build();
    EXPECT_TRUE(shows(1)) << "the saved skin is applied when the applier is enabled";

    bus.Post(OnSkinSwitch{0});
    EXPECT_TRUE(shows(0));
    bus.Post(OnSkinSwitch{1});
    EXPECT_TRUE(shows(1));
    for (int outside : {-1, 2, 99}) {
        // Skin 1 is shown again before each bad index. Without this, skin 0 would still be on
        // screen from the previous round, and an applier that ignored the bad index would pass.
        bus.Post(OnSkinSwitch{1});
        bus.Post(OnSkinSwitch{outside});
        EXPECT_TRUE(shows(0)) << "index " << outside << " shows skin 0";
    }
}

TEST_P(SkinKinds, ANeverChosenSkinShowsSkinZeroAndTheVKeyTogglesIt) {
    // An index of -1 means never chosen and is displayed as skin 0. The toggle starts from what is
    // displayed, so the first press gives 1 and the second gives 0.
    ASSERT_EQ(progress().skinIndex, -1);
    const auto shows = GetParam().build();
    EXPECT_TRUE(shows(0));
    PressV();
    EXPECT_TRUE(shows(1));
    PressV();
    EXPECT_TRUE(shows(0));
}

// GoogleTest allows only letters, digits and underscores in parameter names and needs them to be
// unique, so the names in the table must stay that way.
INSTANTIATE_TEST_SUITE_P(Kinds, SkinKinds, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkinTest, AnAppliedSkinWithoutItsTargetLogsAndLeavesTheRestAlone) {
    engine::LogCapture log;
    AddApplier<SceneLightSkin>("No light", [](auto& a) { a.SetSkins({kDay, kEvening}); });
    AddApplier<LineRendererSkin>("No line", [](auto& a) { a.SetSkins({kDay, kEvening}); });
    AddApplier<MeshMaterialSkin>("No mesh", [](auto& a) { a.SetSkins({MeshMaterialArray{{{0, kDay}}}}); });
    AddApplier<GameObjectOnOffSkin>("No objects", [](auto& a) { a.SetSkins({nullptr, nullptr}); });
    auto* gone = engine::GameObject::Create("Gone light")->AddComponent<engine::Light>();
    auto* stale = AddApplier<SceneLightSkin>("Stale light", [gone](auto& a) {
        a.SetSkins({kDay, kEvening});
        a.SetLight(gone);
    });
    // The frame after Destroy lets the destruction take effect while the applier still refers to
    // the light. Clearing the log then drops what the appliers reported on being enabled, so the
    // counts of 1 below belong to the single post.
    engine::Object::Destroy(&gone->gameObject());
    engine.Frames(1);
    log.Clear();
    stale->ApplySkinIndex(1);
    EXPECT_TRUE(log.Contains("[Skin] 'Stale light': m_light is not set or gone"));
    bus.Post(OnSkinSwitch{1});
    for (const char* name : {"'No light': m_light", "'No line': m_lineRenderer", "'No mesh': m_mesh"})
        EXPECT_EQ(log.Count(engine::LogLevel::Error, name), 1) << name;
}

TEST_F(SkinTest, AMaterialIndexBeyondTheMeshIsLoggedAndTheOtherEntriesStillApply) {
    auto* mesh = engine::GameObject::Create("Tower")->AddComponent<engine::MeshShape>();
    for (int k = 0; k < 3; ++k) mesh->AddPrimitive(engine::MeshPrimitive{.color = kUntouched});
    engine::LogCapture log;
    AddApplier<MeshMaterialSkin>("Tower skin", [mesh](auto& a) {
        // The mesh has three primitives, so 0 to 2 are valid. Index 3 tests the exact boundary, 5
        // lies well past it and -1 lies below it. The valid entry 2 comes last to prove that the
        // bad entries do not end the loop. No skin was chosen, so skin 0 is applied and primitive
        // 1, listed only in skin 1, keeps its colour.
        a.SetSkins({MeshMaterialArray{{{0, kDay}, {5, kDay}, {3, kDay}, {-1, kDay}, {2, kDay}}},
                    MeshMaterialArray{{{1, kEvening}}}});
        a.SetMesh(mesh);
    });
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "[Skin] Index '5' is too big! (Tower skin)"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "[Skin] Index '3' is too big! (Tower skin)"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "[Skin] Index '-1' is negative! (Tower skin)"), 1);
    EXPECT_EQ(mesh->primitives()[0].color, kDay);
    EXPECT_EQ(mesh->primitives()[1].color, kUntouched);
    EXPECT_EQ(mesh->primitives()[2].color, kDay);
}

TEST_F(SkinTest, OneVPressTogglesOnceSavesAndPostsOnceWhateverTheNumberOfAppliers) {
    // Starting at 1, a single toggle must end at 0. If each of the three appliers toggled, the
    // recorder would hold several posts instead of one.
    progress().skinIndex = 1;
    for (int k = 0; k < 3; ++k) AddAmbient();
    engine.Frames(1);

    engine->input().SetKeyHeld(engine::KeyCode::V, true);
    engine.Frames(3);  // held: only the first frame sees it go down
    EXPECT_EQ(posted, std::vector<int>{0});
    EXPECT_FALSE(OnSkinSwitch::shouldSwitchSkin);
    EXPECT_EQ(progress().skinIndex, 0);
    EXPECT_EQ(engine::RenderSettings::ambientLight(), kDay);
    // 0 is the field's default, so it is left out and reads back as never chosen.
    EXPECT_FALSE(Saved().contains("skinIndex"));
    RestartStorage();
    EXPECT_EQ(progress().skinIndex, -1);

    engine->input().SetKeyHeld(engine::KeyCode::V, false);
    engine.Frames(1);
    PressV();  // never chosen shows skin 0, so the toggle gives 1
    EXPECT_EQ(posted, (std::vector<int>{0, 1}));
    // The fallback of -100 is no possible skin, so an absent field shows up as a clear mismatch.
    EXPECT_EQ(Saved().value("skinIndex", -100), 1);
    RestartStorage();
    EXPECT_EQ(progress().skinIndex, 1);
}

TEST_F(SkinTest, ASwitchRequestWaitsForAnApplierAndIsServedOnce) {
    progress().skinIndex = 1;
    // The request is a static flag that an enabled applier picks up during a frame. With no
    // applier around it must stay set through the three frames, and neither the bus nor the saved
    // index may change.
    OnSkinSwitch::shouldSwitchSkin = true;
    engine.Frames(3);
    EXPECT_TRUE(OnSkinSwitch::shouldSwitchSkin) << "nobody served it";
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(progress().skinIndex, 1);

    auto* first = AddAmbient();
    AddAmbient();
    EXPECT_EQ(engine::RenderSettings::ambientLight(), kEvening) << "enabling applies, it does not switch";
    engine.Frames(1);
    EXPECT_FALSE(OnSkinSwitch::shouldSwitchSkin);
    EXPECT_EQ(posted, std::vector<int>{0});
    EXPECT_EQ(engine::RenderSettings::ambientLight(), kDay);
    engine.Frames(2);
    // With two appliers in the scene, a request that was not cleared by the first to serve it
    // would show up here as a second post.
    EXPECT_EQ(posted.size(), 1u);

    // A disabled applier serves nothing; the enabled one still does.
    first->SetEnabled(false);
    OnSkinSwitch::shouldSwitchSkin = true;
    engine.Frames(1);
    EXPECT_EQ(posted, (std::vector<int>{0, 1}));
}

TEST_F(SkinTest, AppliersEnabledAfterASwitchShowTheCurrentSkin) {
    progress().skinIndex = 0;
    auto* sleeping = AddAmbient();
    sleeping->gameObject().SetActive(false);
    auto* line = engine::GameObject::Create("Road")->AddComponent<engine::LineRenderer>();
    // This second applier is the one that serves the request, since the first is inactive. The
    // saved index goes from 0 to 1 while the sleeper hears nothing.
    AddAmbient();
    OnSkinSwitch::shouldSwitchSkin = true;
    engine.Frames(1);
    ASSERT_EQ(posted, std::vector<int>{1});

    AddApplier<LineRendererSkin>("Late road", [line](auto& a) {
        a.SetSkins({kDay, kEvening});
        a.SetLineRenderer(line);
    });
    EXPECT_EQ(line->startColor(), kEvening);
    // The ambient light already shows the evening colour, so it is overwritten first. Only a
    // repaint by the re-enabled applier can bring kEvening back.
    engine::RenderSettings::SetAmbientLight(kUntouched);
    sleeping->gameObject().SetActive(true);
    EXPECT_EQ(engine::RenderSettings::ambientLight(), kEvening) << "re-enabled appliers catch up";
}

TEST_F(SkinTest, DisabledOrDestroyedAppliersNoLongerFollowSwitches) {
    auto* ambient = AddAmbient();
    ambient->SetEnabled(false);
    EXPECT_EQ(bus.SubscriberCount<OnSkinSwitch>(), 1u) << "only the test's own recorder is left";
    engine::RenderSettings::SetAmbientLight(kUntouched);
    bus.Post(OnSkinSwitch{1});
    EXPECT_EQ(engine::RenderSettings::ambientLight(), kUntouched);

    // Re-enabling paints skin 0 over kUntouched, because the earlier post went straight to the bus
    // and saved nothing. After the destruction, a post of 1 must leave that kDay in place.
    ambient->SetEnabled(true);
    engine::Object::Destroy(&ambient->gameObject());
    engine.Frames(1);
    EXPECT_EQ(bus.SubscriberCount<OnSkinSwitch>(), 1u);
    bus.Post(OnSkinSwitch{1});
    EXPECT_EQ(engine::RenderSettings::ambientLight(), kDay);
}

// One saved index, whether it should be reported as out of range, and the index expected after one
// toggle. For example, 7 is shown as skin 0 and logged, and the toggle from skin 0 gives 1. The
// value -1 is shown as skin 0 as well, but means never chosen and is not logged.
struct SavedIndexCase {
    int saved;
    bool logged;
    int afterToggle;
};

class SkinSavedIndex : public SkinTest, public ::testing::WithParamInterface<SavedIndexCase> {};

TEST_P(SkinSavedIndex, ShowsAndTogglesFromTheSkinOnScreen) {
    const SavedIndexCase c = GetParam();
    progress().skinIndex = c.saved;
    engine::LogCapture log;
    AddAmbient();
    AddAmbient();
    const bool showsEvening = c.saved == 1;
    EXPECT_EQ(engine::RenderSettings::ambientLight(), showsEvening ? kEvening : kDay);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "out of range; skin 0 is shown"), c.logged ? 1 : 0)
        << "one line however many appliers read it";

    OnSkinSwitch::shouldSwitchSkin = true;
    engine.Frames(1);
    EXPECT_EQ(progress().skinIndex, c.afterToggle);
    EXPECT_EQ(posted, std::vector<int>{c.afterToggle});
    EXPECT_EQ(engine::RenderSettings::ambientLight(), c.afterToggle == 1 ? kEvening : kDay)
        << "a toggle always changes the look";
}

INSTANTIATE_TEST_SUITE_P(Values, SkinSavedIndex,
                         ::testing::Values(SavedIndexCase{-1, false, 1}, SavedIndexCase{0, false, 1},
                                           SavedIndexCase{1, false, 0}, SavedIndexCase{2, true, 1},
                                           SavedIndexCase{7, true, 1}, SavedIndexCase{-4, true, 1},
                                           SavedIndexCase{INT32_MIN, true, 1}),
                         [](const auto& info) {
                             // Widening to 64 bits before the negation matters for INT32_MIN,
                             // whose positive counterpart does not fit in 32 bits. A minus sign is
                             // not allowed in a test name, so -4 becomes "Minus4" and 2 becomes
                             // "Saved2".
                             const int64_t v = info.param.saved;
                             return (v < 0 ? "Minus" : "Saved") + std::to_string(v < 0 ? -v : v);
                         });

TEST_F(SkinTest, WithoutStorageOrBusTheSkinStillShowsAndEachGapIsLogged) {
    // SetUp registered both services, so they are removed before the applier wakes. The bus gap is
    // reported on enabling; the storage gap is checked after the switch request has been served.
    Services::Set<IStorage>(nullptr);
    Services::Set<IEventBus>(nullptr);
    engine::LogCapture log;
    auto* ambient = AddAmbient();
    EXPECT_TRUE(log.Contains("[Skin] 'Ambient': no event bus is registered"));
    const Color shown = engine::RenderSettings::ambientLight();
    OnSkinSwitch::shouldSwitchSkin = true;
    engine.Frames(1);
    // The request is consumed even though it could be neither saved nor posted.
    EXPECT_FALSE(OnSkinSwitch::shouldSwitchSkin);
    EXPECT_TRUE(log.Contains("[Skin] No storage is registered"));
    EXPECT_TRUE(log.Contains("[Skin] No event bus is registered"));
    ambient->SetEnabled(false);
    ambient->SetEnabled(true);
    EXPECT_NE(engine::RenderSettings::ambientLight(), shown) << "the unsaved switch holds for the session";
}

TEST_F(SkinTest, TooFewSkinsAreReportedWhenTheApplierWakes) {
    engine::LogCapture log;
    AddApplier<AmbientLightColorSkin>("Half", [](auto& a) { a.SetSkins({kDay}); });
    AddApplier<AmbientLightColorSkin>("None", [](auto&) {});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "[Skin] 'Half' has 1 of 2 skins"), 1);
    // Counting all warnings proves that "None" adds none: one skin out of two is reported, an
    // applier without skins is not.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

// The day and evening looks of the demo scene.
class SkinsDemoScene : public SkinTest {
protected:
    // Perceived brightness with the Rec. 709 weights, so that "darker" can be compared across
    // hues: pure green gives 0.7152 and pure blue only 0.0722.
    static float Luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
    struct Look {
        Color ambient, background, sun;
        std::vector<bool> litWindows;
    };
    Look Observe() {
        Look look{engine::RenderSettings::ambientLight(),
                  engine::Camera::main()->backgroundColor(),
                  engine::Light::live().at(0)->color(),
                  {}};
        for (const char* path :
             {"House/Windows Lit", "Tower/Windows Lit", "Shop/Shop Window Lit", "Street Lamp/Lamp Glow"}) {
            const std::string p = path;
            const auto slash = p.find('/');
            engine::GameObject* root = engine::GameObject::Find(p.substr(0, slash));
            engine::Transform* child = root ? root->transform().Find(p.substr(slash + 1)) : nullptr;
            EXPECT_NE(child, nullptr) << path;
            // A child that is not found fails the expectation above but still adds false, so the
            // list keeps its four entries and the comparisons stay aligned.
            look.litWindows.push_back(child != nullptr && child->gameObject().activeSelf());
        }
        return look;
    }
};

TEST_F(SkinsDemoScene, LoadsCleanlyAndSwitchesBetweenABrightDayAndADarkEvening) {
    progress().skinIndex = 0;
    // Capturing begins before the load so that messages from parsing the scene and waking its
    // appliers are counted too.
    engine::LogCapture log;
    ASSERT_NE(engine->scenes().LoadScene("SkinsDemo"), nullptr);
    engine.Frames(1);
    EXPECT_EQ(log.Count("[Data]"), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    const Look day = Observe();
    EXPECT_EQ(day.litWindows, std::vector<bool>(4, false));

    PressV();
    ASSERT_EQ(posted, std::vector<int>{1});
    const Look evening = Observe();
    EXPECT_EQ(evening.litWindows, std::vector<bool>(4, true));
    // The evening must have less than half the brightness of the day, which leaves the exact
    // colours free to be tuned in the scene.
    EXPECT_LT(Luminance(evening.ambient), Luminance(day.ambient) * 0.5f);
    EXPECT_LT(Luminance(evening.background), Luminance(day.background) * 0.5f);
    EXPECT_GT(evening.background.b, evening.background.g) << "a blue-purple sky";
    EXPECT_GT(evening.sun.r, evening.sun.b * 2.0f) << "an orange sun";
    EXPECT_GT(day.background.b, day.background.r) << "a blue sky";

    PressV();
    const Look back = Observe();
    // Switching back must restore the day exactly, so these are equality checks against the first
    // observation.
    EXPECT_EQ(back.background, day.background);
    EXPECT_EQ(back.ambient, day.ambient);
    EXPECT_EQ(back.litWindows, day.litWindows);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace Game::Tests
