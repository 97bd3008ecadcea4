// What the 15-second autosave costs the frame that makes it: the player's grown record committed
// on the main thread (serialised and flushed, as purchases are) against the same commit handed to
// the store's writer (serialised here, written there). Times are wall time of the calling thread;
// the writer is drained outside the timed part (manual timing of the call alone). Run on a real database in a
// temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "game/persistence/RecordSerializer.h"

namespace {

namespace fs = std::filesystem;

// A city of the shipped size with every slot built and upgraded.
void Grow(Game::PlayerProgress& progress) {
    const char* districts = "ABCDEF";
    for (int d = 0; d < 6; ++d)
        for (int s = 1; s <= 4; ++s) {
            const std::string id = std::string(1, districts[d]) + std::to_string(s);
            progress.slotsProgress[id] = Game::SlotProgress{s, 20 + d, 25, "b" + std::to_string(d * 4 + s)};
        }
    progress.moneyInitialized = true;
    progress.moneyValue = 123456.78f;
    progress.moneyValueIncomeUtcTimestampMs = 1767225600000;
    progress.extraPopulation = 340;
    progress.skinIndex = 1;
}

class Store {
public:
    Store() {
        std::string pattern = (fs::temp_directory_path() / "bench_autosave_XXXXXX").string();
        m_dir = mkdtemp(pattern.data());
        engine::Log::SetEchoToStderr(false);
        m_prefs = std::make_unique<engine::Preferences>((m_dir / "preferences.db").string());
        m_storage = std::make_unique<Game::DefaultJsonStorage>(Game::JsonConverters{}, *m_prefs);
        Grow(m_storage->GetRef<Game::PlayerProgress>());
        m_storage->Commit<Game::PlayerProgress>();
    }
    ~Store() {
        m_storage.reset();
        m_prefs.reset();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    Game::DefaultJsonStorage& storage() { return *m_storage; }
    engine::Preferences& prefs() { return *m_prefs; }
    Game::PlayerProgress& progress() { return m_storage->GetRef<Game::PlayerProgress>(); }

private:
    fs::path m_dir;
    std::unique_ptr<engine::Preferences> m_prefs;
    std::unique_ptr<Game::DefaultJsonStorage> m_storage;
};

void BM_AutosaveOnTheMainThread(benchmark::State& state) {
    Store store;
    for (auto _ : state) {
        store.progress().moneyValue += 1.0f;
        benchmark::DoNotOptimize(store.storage().Commit<Game::PlayerProgress>());
    }
}
BENCHMARK(BM_AutosaveOnTheMainThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AutosaveHandedToTheWriter(benchmark::State& state) {
    Store store;
    for (auto _ : state) {
        store.progress().moneyValue += 1.0f;
        const auto start = std::chrono::steady_clock::now();
        store.storage().CommitInBackground<Game::PlayerProgress>();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Autosaves are 15 s apart: each finds the writer idle.
        store.prefs().WaitForWriter();
    }
}
BENCHMARK(BM_AutosaveHandedToTheWriter)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The part of the handed-over save that stays on the main thread: making the record's text.
void BM_AutosaveTextAlone(benchmark::State& state) {
    Store store;
    for (auto _ : state) {
        store.progress().moneyValue += 1.0f;
        benchmark::DoNotOptimize(Game::RecordSerializer::Write(store.progress()));
    }
}
BENCHMARK(BM_AutosaveTextAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
