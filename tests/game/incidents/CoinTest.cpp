// Coins: paid exactly once however they are collected, not before they have appeared, nothing once
// expired; the rising text; the spawner's refusal next to another coin; the roof coin of a service
// car gathering earnings; the top point of an object's meshes.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/economy/BigNumbers.h"
#include "game/feedback/WorldSpaceTextMessagePopup.h"
#include "game/incidents/Coin.h"
#include "game/incidents/TransformExtensions.h"
#include "tests/game/incidents/IncidentFixture.h"

namespace {

using incidents_test::IncidentFixture;

// Drives coins through the spawner, through a car's roof and by hand, and judges them by the money
// that arrives on the bus and by the incident counters. SetUp puts the incident managers in the
// scene, so each test starts with a working spawner. A test then makes a coin, runs frames until
// it has appeared, collects it or lets it expire, and runs more frames before it checks the sum.
// The sum in moneyReceived only grows, so tests that pay several coins in a loop set it back to 0
// themselves.
class CoinTest : public IncidentFixture {
protected:
    // The fixture's SetUp has to run first: it writes the Coins/Coin template that Managers()
    // names as the spawner's prefab.
    void SetUp() override {
        IncidentFixture::SetUp();
        Managers();
    }
    // Returns null when the spawner refuses the place, so callers that go on to use the coin
    // assert on it first.
    Game::Coin* Made(const engine::Vec3& at, float value, float delay = 0) {
        return Spawner()->SpawnExactlyAt(at, value, delay);
    }
};

TEST_F(CoinTest, ACoinPaysItsValueExactlyOnceHoweverItIsCollected) {
    struct Case {
        const char* name;
        void (*collect)(Game::Coin&);
    };
    // Each case collects the same coin two times in one go, with no frame between the calls, so a
    // second payment could not be hidden by the coin having gone already.
    const Case cases[] = {
        {"tapped twice in one frame",
         [](Game::Coin& c) {
             c.OnCoinClicked();
             c.OnCoinClicked();
         }},
        {"tapped, then brought home",
         [](Game::Coin& c) {
             c.OnCoinClicked();
             c.Collect();
         }},
        {"brought home twice",
         [](Game::Coin& c) {
             c.Collect();
             c.Collect();
         }},
        {"collected, then its object destroyed in the same frame",
         [](Game::Coin& c) {
             c.Collect();
             engine::Object::Destroy(&c.gameObject());
             c.Collect();
         }},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        moneyReceived = 0;
        // Moving 3 along x for each case gives places at 3, 6, 9 and 12, well clear of the
        // distance at which the spawner refuses a neighbour.
        Game::Coin* coin = Made({x += 3, 0, 0}, 40);
        ASSERT_NE(coin, nullptr);
        Frames();
        c.collect(*coin);
        // Long enough for the 0.5 s disappearance set in the fixture's coin template; only after
        // it is the coin expected to have left the tracker.
        Frames(40);
        EXPECT_FLOAT_EQ(moneyReceived, 40);
        EXPECT_EQ(Game::ObjectTracker::Count<Game::Coin>(), 0) << "a paid coin goes";
    }
    // Four cases with two collecting calls each count as 4 coins, not 8: the counter follows
    // coins, not calls.
    EXPECT_EQ(Game::IncidentStats::Current().coinsCollected, 4);
}

TEST_F(CoinTest, TapsWaitForTheCoinToAppearAndAnExpiredCoinPaysNothing) {
    // The two groups of frames below fall on either side of this 1 s delay: the tap after 30
    // frames is ignored, the one after 61 is taken.
    Game::Coin* coin = Made({0, 0, 0}, 25, 1.0f);
    Frames(30);
    coin->OnCoinClicked();
    EXPECT_FALSE(coin->isCollected()) << "still appearing";
    Frames(31);
    EXPECT_FALSE(coin->isSpawnDelayed());
    coin->OnCoinClicked();
    EXPECT_TRUE(coin->isCollected());
    Frames();
    EXPECT_FLOAT_EQ(moneyReceived, 25);

    content.Write("templates/Coins/Short.json", R"({"objects":[{"name":"Short","components":[
        {"type":"Coin","fields":{"m_maxLifetime":0.5}}]}]})");
    // Instantiated by hand, as the spawner would use its own prefab and not this one with the
    // short lifetime. Init then gives the value and the delay that the spawner otherwise passes
    // on.
    engine::GameObject* made = engine::Engine::Get().resources().LoadTemplate("Coins/Short")->Instantiate();
    Game::Coin* brief = made->GetComponent<Game::Coin>();
    brief->Init(99, 0);
    // The raw pointer can't be used once the coin has been destroyed, but the Ref can still be
    // asked and then tests false.
    const engine::Ref<Game::Coin> ref(brief);
    Frames(40);
    EXPECT_FALSE(ref) << "gone after its lifetime";
    EXPECT_FLOAT_EQ(moneyReceived, 25) << "an expired coin pays nothing";
    EXPECT_EQ(Game::IncidentStats::Current().coinsExpired, 1);
}

TEST_F(CoinTest, TheRisingTextShowsTheCoinSymbolAndTheAmountAndAZeroCoinPaysNothing) {
    // The text is expected for all three values, while only 1234.5 is paid; 0 and -3 must leave
    // the sum at 0.
    for (const float value : {1234.5f, 0.0f, -3.0f}) {
        SCOPED_TRACE(value);
        moneyReceived = 0;
        Game::Coin* coin = Made({0, 0, 0}, value);
        Frames();
        coin->Collect();
        engine::Text* text = nullptr;
        // The popup is a root object of its own and carries its Text beside it. Destroyed roots
        // are skipped, and the long wait at the end of each pass keeps an earlier popup from being
        // found here.
        for (engine::GameObject* root : engine->scenes().GetActiveScene()->GetRootGameObjects())
            if (root->IsAlive() && root->GetComponent<Game::WorldSpaceTextMessagePopup>())
                text = root->GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr);
        // The amount is formatted by the same function the test calls, so what is pinned here is
        // the symbol, the space and the choice of format, not the digits.
        EXPECT_EQ(text->text(), "<sprite name=\"Coin\"> " + Game::BigNumbers::FormatCurrency(value, true));
        Frames(200);  // the text has risen and gone
        EXPECT_FLOAT_EQ(moneyReceived, value > 0 ? value : 0);
    }
}

TEST_F(CoinTest, ASecondCoinNextToAnotherIsRefusedWithALogLine) {
    engine::LogCapture log;
    ASSERT_NE(Made({0, 0, 0}, 10), nullptr);
    // This place is about 0.71 from the first coin (the root of 0.25 + 0.25), so the limit lies
    // between that and the 0.8 accepted below.
    EXPECT_EQ(Made({0.5f, 0, 0.5f}, 10), nullptr);
    EXPECT_TRUE(log.Contains("Can't spawn a coin because another one already exists somewhere very close."));
    EXPECT_NE(Made({0.8f, 0, 0}, 10), nullptr) << "0.8 away is far enough";
    float distance = 0;
    Game::Coin* nearest = nullptr;
    // Coins now stand at x = 0 and x = 0.8. From 0.7 they are 0.7 and 0.1 away, so the nearer one
    // gives 0.1.
    ASSERT_TRUE(Game::CoinSpawner::IsAnyCoinNearby({0.7f, 0, 0}, distance, nearest));
    EXPECT_NEAR(distance, 0.1f, 1e-5f);
    EXPECT_FALSE(Game::CoinSpawner::IsAnyCoinNearby({20, 0, 0}, distance, nearest)) << "only within 5";
    EXPECT_EQ(Game::IncidentStats::Current().coinsRefused, 1);
}

TEST_F(CoinTest, TheRoofCoinGathersEarningsAndIsPaidAtHomeOnce) {
    Road();
    Game::Parking* parking = Station("v", "b7", 0);
    // Building b7 makes the delivery van; asking for the base type ServiceCar finds it, since the
    // earnings are handled there.
    auto* van = CarOf<Game::ServiceCar>(parking);
    ASSERT_NE(van, nullptr);
    van->OnMoneyEarned(10);
    van->OnMoneyEarned(5);
    ASSERT_NE(van->coin(), nullptr);
    EXPECT_FLOAT_EQ(van->coin()->moneyValue(), 15);
    EXPECT_EQ(Game::ObjectTracker::Count<Game::Coin>(), 1) << "one coin on the roof";
    // A roof coin already paid and still fading takes nothing more: the next earning gets a new coin.
    van->coin()->Collect();
    van->OnMoneyEarned(7);
    // Collect has paid 10 + 5 = 15 and the first delivery pays the new coin's 7, which makes 22.
    // The second delivery finds nothing left to pay.
    van->OnMoneyDelivered();
    van->OnMoneyDelivered();
    Frames(40);
    EXPECT_FLOAT_EQ(moneyReceived, 22);
}

TEST_F(CoinTest, TheTopPointIsTheCentreOfTheMeshesBoxAtItsTop) {
    // With the root at (1,0,1), Low spans x 0 to 2 and y 0 to 1, and High spans x 1 to 2 and y 1
    // to 2. The joint box has its centre at x = 1, while High alone would give 1.5. Hidden would
    // lift the top to 9.5 if it counted.
    auto roots = Spawn(R"({"objects":[{"name":"Thing","position":[1,0,1],"children":[
        {"name":"Low","position":[0,0,0],"components":[{"type":"MeshShape","fields":{"m_primitives":[
          {"kind":"box","center":[0,0.5,0],"size":[2,1,2]}]}}]},
        {"name":"High","position":[0.5,0,0],"components":[{"type":"MeshShape","fields":{"m_primitives":[
          {"kind":"box","center":[0,1.5,0],"size":[1,1,1]}]}}]},
        {"name":"Hidden","active":false,"components":[{"type":"MeshShape","fields":{"m_primitives":[
          {"kind":"box","center":[0,9,0],"size":[1,1,1]}]}}]}]}]})");
    const engine::Vec3 top = Game::TransformExtensions::GetTopPointOfBoundingBoxMesh(roots[0]->transform());
    EXPECT_NEAR(top.x, 1.0f, 1e-4f);
    EXPECT_NEAR(top.y, 2.0f, 1e-4f) << "the highest mesh's top; inactive ones do not count";
    EXPECT_NEAR(top.z, 1.0f, 1e-4f);
    const engine::Vec3 bare = Game::TransformExtensions::GetTopPointOfBoundingBoxMesh(
        SpawnOne<Game::CoinSpawner>("CoinSpawner", "{}", "[3,2,1]")->transform());
    EXPECT_EQ(bare, engine::Vec3(3, 2, 1)) << "no mesh: the object's own position";
}

}  // namespace
