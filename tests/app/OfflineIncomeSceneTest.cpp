// Offline income through the real city and popup scenes: offered at start-up whatever the order of
// the scene's objects, and paid once when a second absence comes while the popup is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/common/StateDump.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/analytics/AnalyticsStartupOptions.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/PlayerProgress.h"
#include "game/economy/SlotProgressTransitions.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "game/popups/OfflineIncomePopup.h"
#include "game/scenes/Scenes.h"
#include "game/startup/Preloading.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

Json Dump() {
    return Json::parse(Game::StateDump::Capture());
}

std::vector<Game::OfflineIncomePopup*> OpenPopups(engine::Engine& engine) {
    std::vector<Game::OfflineIncomePopup*> popups;
    for (int i = 0; i < engine.scenes().sceneCount(); ++i)
        for (auto* root : engine.scenes().GetSceneAt(i)->GetRootGameObjects())
            root->GetComponentsInChildren(popups);
    return popups;
}

// The popup's collect button, tapped where it shows on screen.
void TapCollect(testing_support::TestEngine& engine, Game::OfflineIncomePopup& popup) {
    engine::Button* collect = nullptr;
    for (auto* root : popup.gameObject().scene()->GetRootGameObjects()) {
        std::vector<engine::Button*> buttons;
        root->GetComponentsInChildren(buttons);
        for (engine::Button* button : buttons)
            for (const auto& call : button->onClick().persistentCalls())
                if (call.method == "OnCollectPressed") collect = button;
    }
    ASSERT_NE(collect, nullptr);
    const engine::Rect r = collect->GetComponent<engine::RectTransform>()->screenRect();
    const engine::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
    engine->input().SetTouches({{0, at, {0, 0}, engine::TouchPhase::Began}});
    engine.Frames(1, 0.05f);
    engine->input().SetTouches({{0, at, {0, 0}, engine::TouchPhase::Ended}});
    engine.Frames(1, 0.05f);
}

std::string ShownAmount(Game::OfflineIncomePopup& popup) {
    std::vector<engine::Text*> texts;
    for (auto* root : popup.gameObject().scene()->GetRootGameObjects()) root->GetComponentsInChildren(texts);
    for (engine::Text* text : texts)
        if (text->gameObject().name() == "Value") return text->text();
    return {};
}

class OfflineIncomeSceneTest : public ::testing::Test {
protected:
    void TearDown() override {
        Game::Preloading::Shutdown();
        if (m_engine) m_engine->Shutdown();
        std::error_code ec;
        if (!m_content.empty()) fs::remove_all(m_content, ec);
    }
    // Boots the city on a save (written before start-up reads it) from a content folder.
    void Boot(const std::string& save, const std::string& content = {}) {
        m_engine = std::make_unique<testing_support::TestEngine>(content);
        if (!save.empty()) {
            engine::Preferences& prefs = (*m_engine)->preferences();
            prefs.SetString(Game::DefaultJsonStorage::DataKey(Game::PlayerProgress::FullName), save);
            ASSERT_TRUE(prefs.Save());
        }
        // The popup is collected by taps, not covered by a first start's consent popups.
        Game::AnalyticsStartupOptions::AnswerConsentQuestions(true);
        Game::Preloading::BeforeSceneLoad();
        ASSERT_NE((*m_engine)->scenes().LoadScene("GameplayScene"), nullptr);
        m_engine->Frames(3, 0.2f);
    }
    // A copy of the shipped content whose city lists the controller after every other object.
    std::string ContentWithTheControllerLast() {
        m_content = testing_support::MakeTempDir("content");
        fs::copy(CITY_CONTENT_DIR, m_content, fs::copy_options::recursive);
        const fs::path scene = m_content / "scenes" / "GameplayScene.json";
        Json city = Json::parse(std::ifstream(scene));
        Json& objects = city["objects"];
        for (auto it = objects.begin(); it != objects.end(); ++it)
            if ((*it)["name"] == "Gameplay Scene Controller") {
                Json controller = *it;
                objects.erase(it);
                objects.push_back(controller);
                break;
            }
        EXPECT_EQ(objects.back()["name"], "Gameplay Scene Controller");
        std::ofstream(scene) << city.dump();
        return m_content.string();
    }

    std::unique_ptr<testing_support::TestEngine> m_engine;
    fs::path m_content;
};

// Income left waiting in the save (the game was closed with its popup open) is offered on the next
// start, however the city's objects are ordered.
TEST_F(OfflineIncomeSceneTest, IncomeWaitingInTheSaveIsOfferedAtStartInEitherObjectOrder) {
    // The income clock stands at the test clock's start: no new absence, only what waits.
    const std::string save =
        R"({"slotsProgress":{"A1":{"sequence":1,"powerLevel":3,"powerLevelMax":3,"buildingId":"b1"}},)"
        R"("moneyInitialized":true,"moneyValue":50,"moneyValueIncomeUtcTimestampMs":1767225600000,)"
        R"("offlineIncomeMoney":5000,"skinIndex":1})";
    for (const bool controllerLast : {false, true}) {
        SCOPED_TRACE(controllerLast ? "controller after the currency" : "the shipped order");
        Boot(save, controllerLast ? ContentWithTheControllerLast() : std::string());
        m_engine->Frames(20, 0.05f);
        const Json dump = Dump();
        EXPECT_EQ(dump["popup"], "offlineIncome");
        EXPECT_FLOAT_EQ(dump["offlineIncome"].get<float>(), 5000.0f);
        const std::vector<Game::OfflineIncomePopup*> popups = OpenPopups(**m_engine);
        ASSERT_EQ(popups.size(), 1u);
        TapCollect(*m_engine, *popups[0]);
        m_engine->Frames(30, 0.1f);
        EXPECT_NEAR(Dump()["money"].get<float>(), 5050.0f, 60.0f)
            << "paid once, plus a few seconds of income";
        TearDown();
    }
}

// An hour away opens the popup; ten more minutes away while it is open add to what it pays, and
// nothing is paid a second time afterwards.
TEST_F(OfflineIncomeSceneTest, ASecondAbsenceWhileThePopupIsOpenIsPaidOnceWithTheFirst) {
    Boot({});
    ASSERT_TRUE(Game::SlotProgressTransitions::Build("A1", "b1"));
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(Game::SlotProgressTransitions::Upgrade("A1"));
    m_engine->Frames(10, 0.2f);

    m_engine->clock().ShiftUtc(3600LL * 1000);
    m_engine->Frames(20, 0.05f);
    ASSERT_EQ(Dump()["popup"], "offlineIncome");
    const float first = Dump()["offlineIncome"].get<float>();
    ASSERT_GT(first, 0.0f);

    m_engine->clock().ShiftUtc(600LL * 1000);
    m_engine->Frames(20, 0.05f);
    const Json open = Dump();
    const float both = open["offlineIncome"].get<float>();
    EXPECT_NEAR(both, first * 70.0f / 60.0f, first * 0.02f) << "ten more minutes at the same rate";
    std::vector<Game::OfflineIncomePopup*> popups = OpenPopups(**m_engine);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_FALSE(Game::Scenes::IsSomeSceneCurrentlyLoading());
    EXPECT_EQ(ShownAmount(*popups[0]),
              "<sprite name=\"Coin\"> " + Game::BigNumbers::FormatCurrency(both, true))
        << "the open popup shows what it will pay";

    const float before = open["money"].get<float>();
    TapCollect(*m_engine, *popups[0]);
    m_engine->Frames(200, 0.1f);
    const Json after = Dump();
    EXPECT_EQ(after["popup"], "none") << "no second popup follows";
    EXPECT_FLOAT_EQ(after["offlineIncome"].get<float>(), 0.0f);
    // Both absences once, and the income of the 20.1 s played since.
    const float earned = open["incomePerSecond"].get<float>() * 20.1f;
    const float paid = after["money"].get<float>() - before - earned;
    EXPECT_NEAR(paid, both, 0.01f * both) << "earned while playing: " << earned;
}

}  // namespace
