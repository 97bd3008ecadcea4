// The shipped city on a copy of its content with one file broken: the game says what is wrong,
// stays playable and keeps what the save holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/common/StateDump.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/Camera.h"
#include "game/analytics/AnalyticsStartupOptions.h"
#include "game/city/BuildingSlot.h"
#include "game/core/ObjectTracker.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "game/startup/Preloading.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

Json Dump() {
    return Json::parse(Game::StateDump::Capture());
}

void Rewrite(const fs::path& file, const std::function<void(std::string&)>& change) {
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    change(text);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class BrokenContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_content = testing_support::MakeTempDir("content");
        fs::copy(CITY_CONTENT_DIR, m_content, fs::copy_options::recursive);
    }
    void TearDown() override {
        Game::Preloading::Shutdown();
        m_engine.reset();
        std::error_code ec;
        fs::remove_all(m_content, ec);
    }
    // Boots the city from the broken copy on a save written before start-up reads it.
    void Boot(const std::string& save) {
        m_engine = std::make_unique<testing_support::TestEngine>(m_content.string());
        engine::Preferences& prefs = (*m_engine)->preferences();
        prefs.SetString(Game::DefaultJsonStorage::DataKey(Game::PlayerProgress::FullName), save);
        ASSERT_TRUE(prefs.Save());
        // A first start asks the consent questions over the city; answered here, taps reach it.
        Game::AnalyticsStartupOptions::AnswerConsentQuestions(true);
        Game::Preloading::BeforeSceneLoad();
        ASSERT_NE((*m_engine)->scenes().LoadScene("GameplayScene"), nullptr);
        m_engine->Frames(3, 0.2f);
    }
    void TapSlot(const std::string& id) {
        for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>())
            if (slot->slotId() == id) {
                const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(
                    slot->transform().position() + engine::Vec3(0, 0.5f, 0));
                (*m_engine)->input().SetTouches({{0, {p.x, p.y}, {0, 0}, engine::TouchPhase::Began}});
                m_engine->Frames(1, 0.05f);
                (*m_engine)->input().SetTouches({{0, {p.x, p.y}, {0, 0}, engine::TouchPhase::Ended}});
                m_engine->Frames(12, 0.05f);
                return;
            }
        FAIL() << "no slot " << id;
    }

    fs::path m_content;
    std::unique_ptr<testing_support::TestEngine> m_engine;
};

struct BrokenPopupCase {
    const char* name;
    std::function<void(std::string&)> breakScene;
    const char* reason;  // what the log says about the file
};

// A broken offline-income popup must not cover the city for good: it would show nothing to collect
// and no way out. The money it would have paid stays waiting in the save.
TEST_F(BrokenContentTest, ABrokenOfflineIncomePopupLeavesTheCityPlayableAndTheIncomeWaiting) {
    const std::vector<BrokenPopupCase> cases = {
        {"its controller's type is unknown",
         [](std::string& text) {
             const std::string type = "\"type\": \"OfflineIncomePopup\"";
             const size_t at = text.find(type);
             ASSERT_NE(at, std::string::npos);
             text.replace(at, type.size(), "\"type\": \"OfflineIncomePopupRenamed\"");
         },
         "unknown component type 'OfflineIncomePopupRenamed'"},
        {"the file is not JSON", [](std::string& text) { text.resize(text.size() / 2); }, "not valid JSON"},
    };
    // The income clock stands at the test clock's start: no new absence, only what waits.
    const std::string save =
        R"({"slotsProgress":{"A1":{"sequence":1,"powerLevel":3,"powerLevelMax":3,"buildingId":"b1"}},)"
        R"("moneyInitialized":true,"moneyValue":50,"moneyValueIncomeUtcTimestampMs":1767225600000,)"
        R"("offlineIncomeMoney":5000,"skinIndex":1})";
    const fs::path popupScene = m_content / "scenes" / "OfflineIncomePopup.json";
    const std::string shipped = [&] {
        std::ifstream in(popupScene, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    for (const BrokenPopupCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(popupScene, std::ios::binary | std::ios::trunc) << shipped;
        Rewrite(popupScene, c.breakScene);
        engine::LogCapture capture;
        Boot(save);
        m_engine->Frames(40, 0.05f);
        EXPECT_TRUE(capture.Contains(c.reason));
        EXPECT_TRUE(capture.Contains("[Scenes] Scene 'OfflineIncomePopup' "));
        EXPECT_EQ((*m_engine)->scenes().GetSceneByName("OfflineIncomePopup"), nullptr)
            << "nothing of the broken popup stays on screen";
        EXPECT_EQ(Dump()["popup"], "none");
        EXPECT_FLOAT_EQ(Dump()["offlineIncome"].get<float>(), 5000.0f) << "the income still waits";

        TapSlot("B1");
        EXPECT_EQ(Dump()["popup"], "create") << "the city still takes taps";
        Game::Preloading::Shutdown();
        m_engine.reset();
    }
}

}  // namespace
