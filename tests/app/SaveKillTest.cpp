// A buying session of the progression bot, killed (SIGKILL) right after each of its commits in
// turn. Whatever commit the kill follows, the save it leaves reads cleanly and differs from the one
// before by whole steps: no money paid for nothing, no merge half done.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/common/ProgressionBot.h"
#include "engine/core/Engine.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "game/analytics/AnalyticsStartupOptions.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/BuildingsConfigExtensionsCurrency.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "game/persistence/RecordSerializer.h"
#include "game/startup/Preloading.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using Game::PlayerProgress;
using Game::SlotProgress;

// Two twins ready to merge and money for a spree: the session builds, upgrades and merges.
constexpr const char* kRichCity =
    R"({"slotsProgress":{"A1":{"sequence":1,"powerLevel":15,"powerLevelMax":15,"buildingId":"b1"},)"
    R"("A2":{"sequence":2,"powerLevel":15,"powerLevelMax":15,"buildingId":"b1"}},"moneyInitialized":true,)"
    R"("moneyValue":200000,"moneyValueIncomeUtcTimestampMs":1767225600000,"skinIndex":1})";
constexpr double kSessionHours = 60.0 / 3600.0;
constexpr uint64_t kSeed = 11;

std::string RecordKey() {
    return Game::DefaultJsonStorage::DataKey(PlayerProgress::FullName);
}

std::string DbPath(const fs::path& dataDir) {
    return (dataDir / "preferences.db").string();
}

// The child's whole life: the runner's loop with the bot, killed right after flush number killAt
// (0: never). Reports how many flushes it made through the pipe. Only the main thread's flushes
// (the purchases' commits, which take along whatever the background writer had not written yet)
// count: the writer's own flushes fall wherever the machine's load puts them, so counting them
// would kill two runs at different moments of the same session.
[[noreturn]] void PlaySession(const fs::path& dataDir, int killAt, int reportFd) {
    int flushes = 0;
    const std::thread::id mainThread = std::this_thread::get_id();
    {
        engine::EngineConfig config;
        config.clock = std::make_shared<engine::ManualClock>();
        config.randomSeed = kSeed;
        config.echoLogToStderr = false;
        config.facts.persistentDataPath = dataDir.string();
        auto engine = engine::Engine::Create(config);
        engine->preferences().SetFlushObserver([&flushes, killAt, mainThread] {
            if (std::this_thread::get_id() != mainThread) return;
            if (++flushes == killAt) raise(SIGKILL);
        });
        // The bot taps the city, not a first start's consent popups.
        Game::AnalyticsStartupOptions::AnswerConsentQuestions(true);
        Game::Preloading::BeforeSceneLoad();
        if (!engine->scenes().LoadScene("GameplayScene")) _exit(3);
        App::ProgressionBot bot(kSessionHours);
        while (!bot.done()) {
            bot.BeforeFrame(*engine);
            engine->Frame(0.2f);
            bot.AfterFrame(*engine);
        }
        engine->SetPaused(true);
        engine->Quit();
        Game::Preloading::Shutdown();
    }
    if (write(reportFd, &flushes, sizeof flushes) != sizeof flushes) _exit(4);
    _exit(0);
}

struct ChildResult {
    bool killed = false;
    int flushes = -1;  // reported by a child that ran to its end
};

ChildResult RunChild(const fs::path& dataDir, int killAt) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        PlaySession(dataDir, killAt, fds[1]);
    }
    close(fds[1]);
    ChildResult result;
    int status = 0;
    waitpid(child, &status, 0);
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    int flushes = 0;
    if (read(fds[0], &flushes, sizeof flushes) == static_cast<ssize_t>(sizeof flushes))
        result.flushes = flushes;
    close(fds[0]);
    return result;
}

fs::path PreparedSave(const fs::path& root) {
    const fs::path dir = root / "prepared";
    fs::create_directories(dir);
    engine::Preferences prefs(DbPath(dir));
    prefs.SetString(RecordKey(), kRichCity);
    prefs.Save();
    return dir;
}

bool SameBuilding(const SlotProgress& a, const SlotProgress& b) {
    return a.buildingId == b.buildingId && a.powerLevel == b.powerLevel && a.sequence == b.sequence;
}

const SlotProgress& SlotOf(const PlayerProgress& progress, const std::string& id) {
    static const SlotProgress empty;
    auto it = progress.slotsProgress.find(id);
    return it == progress.slotsProgress.end() ? empty : it->second;
}

double IncomePerSecond(const PlayerProgress& progress, const Game::BuildingsEvolutionConfig& table) {
    float sum = 0;
    for (const auto& [id, slot] : progress.slotsProgress)
        if (slot.isBuilt())
            sum += Game::BuildingsConfigExtensionsCurrency::GetMoneyIncome(
                table, slot.GetSequenceNumberForBuildingIncome(table), slot.powerLevel);
    return sum;
}

// Empty when `after` follows from `before` by whole steps (a build, an upgrade or a merge, each paid
// for, or none), else what is wrong.
std::string StepViolation(const PlayerProgress& before, const PlayerProgress& after,
                          const Game::BuildingsEvolutionConfig& table) {
    using Prices = Game::BuildingsConfigExtensionsCurrency;
    std::set<std::string> ids;
    for (const auto& [id, slot] : before.slotsProgress) ids.insert(id);
    for (const auto& [id, slot] : after.slotsProgress) ids.insert(id);
    std::vector<std::string> changed;
    for (const std::string& id : ids)
        if (!SameBuilding(SlotOf(before, id), SlotOf(after, id))) changed.push_back(id);

    float price = 0;
    if (changed.size() == 1) {
        const SlotProgress& was = SlotOf(before, changed[0]);
        const SlotProgress& is = SlotOf(after, changed[0]);
        if (!was.isBuilt() && is.isBuilt())
            price = Prices::GetInitialBuildingCost(table, is.sequence);
        else if (was.isBuilt() && is.buildingId == was.buildingId && is.powerLevel == was.powerLevel + 1)
            price = Prices::GetNextLevelUpgradeCost(table, was);
        else
            return "slot " + changed[0] + " changed alone from level " + std::to_string(was.powerLevel) +
                   " '" + was.buildingId + "' to level " + std::to_string(is.powerLevel) + " '" +
                   is.buildingId + "'";
    } else if (changed.size() == 2) {
        const std::string& first = changed[0];
        const std::string& second = changed[1];
        const bool firstGone = !SlotOf(after, first).isBuilt();
        const std::string& partner = firstGone ? first : second;
        const std::string& survivor = firstGone ? second : first;
        const SlotProgress& was = SlotOf(before, survivor);
        const SlotProgress& is = SlotOf(after, survivor);
        const SlotProgress& partnerWas = SlotOf(before, partner);
        if (SlotOf(after, partner).isBuilt() || !partnerWas.isBuilt() ||
            partnerWas.buildingId != was.buildingId || is.buildingId != was.buildingId ||
            is.powerLevel != was.powerLevel + 1 || is.sequence != std::max(was.sequence, partnerWas.sequence))
            return "slots " + first + " and " + second + " changed, but not as one merge";
    } else if (changed.size() > 2) {
        return std::to_string(changed.size()) + " slots changed in one commit";
    }
    // Income accrues each frame at the rate of the standing buildings, and the income clock in the
    // record moves with it; a step changes the rate somewhere in between, so the lower rate bounds it.
    const double seconds =
        static_cast<double>(after.moneyValueIncomeUtcTimestampMs - before.moneyValueIncomeUtcTimestampMs) /
        1000.0;
    const double income = std::min(IncomePerSecond(before, table), IncomePerSecond(after, table)) * seconds;
    const double paid =
        static_cast<double>(before.moneyValue) + income - static_cast<double>(after.moneyValue);
    const double slack = 1.0 + 1e-6 * std::fabs(static_cast<double>(before.moneyValue));
    if (paid > price + slack)
        return "the money fell by " + std::to_string(paid) + " beyond its income, for a price of " +
               std::to_string(price);
    return {};
}

TEST(SaveKillTest, AKillAfterAnyCommitOfABuyingSessionLeavesWholeSteps) {
    const fs::path root = testing_support::MakeTempDir("kill");
    const fs::path prepared = PreparedSave(root);

    // The session itself, unkilled, from a copy of the save: how many commits it makes.
    fs::copy(prepared, root / "full", fs::copy_options::recursive);
    const ChildResult reference = RunChild(root / "full", 0);
    ASSERT_FALSE(reference.killed);
    ASSERT_GE(reference.flushes, 10) << "a session that commits";

    std::vector<PlayerProgress> states(1);
    Game::RecordSerializer::Read(kRichCity, states[0]);
    std::vector<std::string> texts;
    for (int k = 1; k <= reference.flushes; ++k) {
        const fs::path dir = root / ("kill" + std::to_string(k));
        fs::copy(prepared, dir, fs::copy_options::recursive);
        const ChildResult run = RunChild(dir, k);
        ASSERT_TRUE(run.killed) << "commit " << k;
        const std::string text = engine::Preferences(DbPath(dir)).GetString(RecordKey());
        PlayerProgress state;
        const Game::RecordReadReport report = Game::RecordSerializer::ReadTolerant(text, state);
        ASSERT_TRUE(report.clean()) << "commit " << k << ": " << text;
        states.push_back(state);
        texts.push_back(text);
        fs::remove_all(dir);
    }

    // The prices come from the shipped table.
    testing_support::TestEngine engine;
    Game::Preloading::BeforeSceneLoad();
    const Game::AllBuildingsConfig* config = Game::AllBuildingsConfig::Registered();
    ASSERT_NE(config, nullptr);
    for (size_t k = 1; k < states.size(); ++k)
        EXPECT_EQ(StepViolation(states[k - 1], states[k], config->GetEvolutionConfig()), "")
            << "after commit " << k << ": " << texts[k - 1];
    EXPECT_FALSE(SlotOf(states.back(), "A1").isBuilt() && SlotOf(states.back(), "A2").isBuilt() &&
                 SlotOf(states.back(), "A1").powerLevel == 15)
        << "the twins merged during the session";
    Game::Preloading::Shutdown();
    engine.Shutdown();
    fs::remove_all(root);
}

}  // namespace
