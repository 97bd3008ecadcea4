// What start-up settles before the first scene, as the front-ends boot: the frame rate and the fixed
// step, the back-key listener that outlives every scene, and the rule that picks the city's skin.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "game/core/BackButtonListener.h"
#include "game/core/Services.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "game/persistence/IStorage.h"
#include "game/startup/Preloading.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(StartupFacts, SixtyFramesAndSixtyFixedStepsASecondAndTheBackKeyHeardInEveryScene) {
    testing_support::TestEngine engine;
    Game::Preloading::BeforeSceneLoad();
    EXPECT_EQ(engine->targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(engine->fixedDeltaTime(), 1.0f / 60.0f);

    Game::BackButtonListener* listener = Game::Services::Get<Game::BackButtonListener>();
    ASSERT_NE(listener, nullptr);
    for (const char* scene : {"GameplayScene", "Sandbox", "GameplayScene"}) {
        SCOPED_TRACE(scene);
        ASSERT_NE(engine->scenes().LoadScene(scene), nullptr);
        engine.Frames(3, 0.1f);
        EXPECT_EQ(Game::Services::Get<Game::BackButtonListener>(), listener);
        engine::GameObject* object = engine::GameObject::Find("BackButtonListener");
        ASSERT_NE(object, nullptr) << "the listener's object survives the change of scene";
        EXPECT_EQ(object->GetComponent<Game::BackButtonListener>(), listener);
    }
    Game::Preloading::Shutdown();
}

// A city that never chose shows skin 1; one that did gets a fair pick of 0 and 1 at each start.
TEST(StartupFacts, TheSkinIsOneForANewCityAndAFairPickOfTheTwoAfter) {
    struct Case {
        const char* name;
        int saved;  // -1: never chosen
        std::set<int> seen;
    };
    const Case cases[] = {
        {"never chosen", -1, {1}},
        {"skin 1 before", 1, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> seen;
        for (uint64_t seed = 1; seed <= 16; ++seed) {
            testing_support::TestEngine engine({}, seed);
            engine->preferences().SetString(
                Game::DefaultJsonStorage::DataKey(Game::PlayerProgress::FullName),
                R"({"moneyInitialized":true,"moneyValue":10,"skinIndex":)" + std::to_string(c.saved) + "}");
            ASSERT_TRUE(engine->preferences().Save());
            Game::Preloading::BeforeSceneLoad();
            const Game::PlayerProgress& progress =
                Game::Services::Get<Game::IStorage>()->GetRef<Game::PlayerProgress>();
            EXPECT_FLOAT_EQ(progress.moneyValue, 10.0f) << "the saved city is read";
            seen.insert(progress.skinIndex);
            Game::Preloading::Shutdown();
        }
        EXPECT_EQ(seen, c.seen);
    }
}

}  // namespace
