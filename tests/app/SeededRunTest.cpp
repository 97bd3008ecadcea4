// A seeded run of the shipped city, played by the progression bot, gives exactly the state dumps
// pinned in tests/app/expected/SeededRunDumps.json (a hash of every dump, the last one whole): speed
// work must not change what the game does.
// A deliberate change of behaviour writes the file again with scripts/regen_seeded_dumps.sh (which
// runs this test with CITY_WRITE_EXPECTED=1), and the new file is committed with the change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/common/ProgressionBot.h"
#include "app/common/StateDump.h"
#include "engine/scene/SceneManager.h"
#include "game/analytics/AnalyticsStartupOptions.h"
#include "game/startup/Preloading.h"
#include "tests/support/TestEngine.h"

namespace {

using Json = nlohmann::json;

constexpr uint64_t kSeed = 20261224;
constexpr float kFrameSeconds = 0.2f;
constexpr int kDumps = 4;
constexpr int kFramesBetweenDumps = 750;  // two and a half game minutes

std::string ExpectedPath() {
    return std::string(CITY_CONTENT_DIR) + "/../tests/app/expected/SeededRunDumps.json";
}

// The first place where two dumps differ, as a path of keys and indices.
std::string FirstDifference(const Json& expected, const Json& actual, const std::string& path = "") {
    if (expected.type() != actual.type()) return path + ": " + expected.dump() + " became " + actual.dump();
    if (expected.is_object()) {
        for (const auto& [key, value] : expected.items()) {
            if (!actual.contains(key)) return path + "/" + key + ": missing";
            if (std::string d = FirstDifference(value, actual[key], path + "/" + key); !d.empty()) return d;
        }
        for (const auto& [key, value] : actual.items())
            if (!expected.contains(key)) return path + "/" + key + ": new";
        return "";
    }
    if (expected.is_array()) {
        for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
            if (std::string d = FirstDifference(expected[i], actual[i], path + "/" + std::to_string(i));
                !d.empty())
                return d;
        if (expected.size() != actual.size())
            return path + ": " + std::to_string(expected.size()) + " entries became " +
                   std::to_string(actual.size());
        return "";
    }
    return expected == actual ? "" : path + ": " + expected.dump() + " became " + actual.dump();
}

// FNV-1a of a dump's compact text: pins every field without storing every dump.
std::string HashOf(const Json& dump) {
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : dump.dump()) h = (h ^ c) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// What is stored of a run: per dump its hash and a few figures to read, and the last dump whole,
// so a difference can be named.
Json Summary(const Json& dumps) {
    Json summary = {{"framesBetweenDumps", kFramesBetweenDumps}, {"dumps", Json::array()}};
    for (const Json& dump : dumps)
        summary["dumps"].push_back({{"hash", HashOf(dump)},
                                    {"money", dump["money"]},
                                    {"population", dump["population"]},
                                    {"milestone", dump["milestone"]}});
    summary["last"] = dumps.back();
    return summary;
}

TEST(SeededRunTest, TheBotsFirstTenMinutesGiveTheStoredDumps) {
    testing_support::TestEngine engine({}, kSeed);
    // The bot taps the city, not a first start's consent popups.
    Game::AnalyticsStartupOptions::AnswerConsentQuestions(true);
    Game::Preloading::BeforeSceneLoad();
    ASSERT_NE(engine->scenes().LoadScene("GameplayScene"), nullptr);

    App::ProgressionBot bot(kDumps * kFramesBetweenDumps * kFrameSeconds / 3600.0);
    Json dumps = Json::array();
    for (int frame = 1; frame <= kDumps * kFramesBetweenDumps; ++frame) {
        bot.BeforeFrame(*engine);
        engine->Frame(kFrameSeconds);
        bot.AfterFrame(*engine);
        if (frame % kFramesBetweenDumps == 0) dumps.push_back(Json::parse(Game::StateDump::Capture()));
    }
    Game::Preloading::Shutdown();
    engine.Shutdown();
    // The run did something worth pinning: buildings bought and a milestone passed.
    ASSERT_EQ(dumps.size(), static_cast<size_t>(kDumps));
    EXPECT_GE(dumps.back()["milestone"].get<int>(), 1);
    const Json actual = Summary(dumps);

    if (const char* write = std::getenv("CITY_WRITE_EXPECTED"); write && std::string(write) == "1") {
        std::ofstream(ExpectedPath()) << actual.dump(1) << "\n";
        GTEST_SKIP() << "wrote " << ExpectedPath();
    }
    std::ifstream in(ExpectedPath());
    ASSERT_TRUE(in) << "no " << ExpectedPath() << "; scripts/regen_seeded_dumps.sh writes it";
    std::stringstream text;
    text << in.rdbuf();
    const Json expected = Json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(expected.is_discarded()) << ExpectedPath() << " is not JSON";
    const std::string hint = "; if the change is meant, run scripts/regen_seeded_dumps.sh";
    EXPECT_EQ(FirstDifference(expected["dumps"], actual["dumps"]), "")
        << "the dumps' hashes or figures" << hint;
    EXPECT_EQ(FirstDifference(expected["last"], actual["last"]), "") << "the last dump" << hint;
}

}  // namespace
