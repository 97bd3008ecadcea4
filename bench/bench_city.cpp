// The city's frame cost, side by side for the shipped city and a scaled copy
// (scripts/gen_content.py --scale N --out DIR), each fresh and grown by the progression bot:
// start-up, simulation per frame headless and in the offscreen player, drawing per frame, and heap
// blocks allocated per frame (every malloc, C++ and C libraries alike). Grown saves are made once
// by the bot and kept in a cache folder; every measurement runs on a copy of one. The "+ incidents"
// rows measure a grown city at its busiest: every house set on fire, crimes running and roads
// damaged, with the fire engines, police cars and builder trucks all out.
//
//   bench_city --scaled DIR [--frames N] [--grow-hours 2,12] [--cache DIR] [--no-player]
//              [--alloc-sites N] [--startups N]
// --alloc-sites N prints, after each row, the N call stacks that allocated most often in the
// measured frames' simulation (headless and the player's Frame()).
// --startups N (default 9, 0 for none) starts each city N more times, each in a process of its own
// (a start-up inside a process that already held a city finds its heap grown), and judges the
// start-up on their median: one start-up is too noisy a sample.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/ProgressionBot.h"
#include "app/common/StateDump.h"
#include "app/player/OffscreenDrawer.h"
#include "bench/support/MallocCounter.h"
#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/analytics/AnalyticsStartupOptions.h"
#include "game/core/ObjectTracker.h"
#include "game/incidents/CrimesManager.h"
#include "game/incidents/DamagedRoadsManager.h"
#include "game/incidents/FiresManager.h"
#include "game/startup/Preloading.h"
#include "modules/procedural_polygons/PolygonTypes.h"

namespace fs = std::filesystem;

namespace {

// One fixed step in seconds, used for warm-up and measured frames alike, so rows differ in the
// city's work and not in how much game time a frame covers.
constexpr float kFrame = 1.0f / 60.0f;
// About 16.67 ms. PrintGoals takes its frame-time limits as shares of this: 0.02 of it is about
// 0.33 ms, 0.15 is 2.5 ms.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kWarmFrames = 120;  // scene loads, popups appear, lists settle
constexpr int kScreenW = 540, kScreenH = 960;
constexpr int64_t kStartUtcMs = 1767225600000;  // the manual clock's start: runs repeat
constexpr uint64_t kSeed = 1;

struct Options {
    // Empty means the built-in CITY_CONTENT_DIR, which main fills in; an empty `scaled` leaves the
    // scaled city out of the run altogether.
    std::string shipped;  // content folders
    std::string scaled;
    std::string cache = "build/release/bench-cities";
    int frames = 600;
    // Order matters: the goals for grown cities are judged on the last duration that could be
    // grown.
    std::vector<double> growHours{2, 12};
    bool player = true;
    int allocSites = 0;       // call stacks to print per row
    int startups = 9;         // fresh processes per city for the start-up figure
    std::string startupOnce;  // internal: one start-up of this content, printed for the parent
};

// Copied from the options in main before the first session, so MeasuredFrame and PrintSites need
// no options passed down. 0 keeps the call-site recording off.
int g_allocSites = 0;

// Frame(), with its allocations' call sites counted when asked for.
void MeasuredFrame(engine::Engine& engine) {
    // Recording is on for this one call only, which keeps warm-up frames and drawing out of the
    // printed stacks. It also runs inside the caller's timed stretch, so whatever it costs is part
    // of the frame times when --alloc-sites is given.
    if (g_allocSites > 0) bench_support::RecordMallocSites(true);
    engine.Frame(kFrame);
    if (g_allocSites > 0) bench_support::RecordMallocSites(false);
}

void PrintSites(const std::string& city, const std::string& state, const char* part) {
    if (g_allocSites <= 0) return;
    const std::string title = city + ", " + state + ", " + part;
    bench_support::PrintMallocSites(g_allocSites, title.c_str());
}

// Seconds on a monotonic clock. Only differences between two calls mean anything; the game's own
// time comes from the manual clock instead.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Per-frame samples of one run.
struct Series {
    // Both vectors grow together in Add, so index i is the same frame in each.
    std::vector<double> ms;
    std::vector<long long> allocations;

    void Add(double seconds, long long allocs) {
        ms.push_back(seconds * 1000.0);
        allocations.push_back(allocs);
    }
    // The sample at rank floor(q * n) of the sorted values, with no averaging. For 600 samples,
    // 0.5 takes index 300 and 0.9 index 540. With an even count the median is therefore the upper
    // of the two middle values. The vector is taken by value so that sorting leaves the stored
    // frame order alone.
    template <class T>
    static T At(std::vector<T> v, double q) {
        if (v.empty()) return T{};
        std::sort(v.begin(), v.end());
        // The clamp serves q = 1: for 600 samples the rank would be 600, one past the end, and
        // becomes 599, the largest.
        return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
    }
    double Median() const { return At(ms, 0.5); }
    double P90() const { return At(ms, 0.9); }
    double Max() const { return At(ms, 1.0); }
    long long AllocMedian() const { return At(allocations, 0.5); }
    long long AllocMax() const { return At(allocations, 1.0); }
    // A mean beside the median shows rare bursts: 599 frames with 0 blocks and one with 600 have a
    // median of 0 and a mean of 1.
    double AllocMean() const {
        if (allocations.empty()) return 0;
        double sum = 0;
        for (long long a : allocations) sum += static_cast<double>(a);
        return sum / static_cast<double>(allocations.size());
    }
    int FramesAllocating() const {
        return static_cast<int>(
            std::count_if(allocations.begin(), allocations.end(), [](long long a) { return a > 0; }));
    }
};

// The game booted as the front-ends boot it, on a manual clock.
class Session {
public:
    // Boots in a fixed order: configure, create the engine, register the before-load hooks, run
    // them, load the scene, run one frame. An empty data folder gives a fresh game, a copied save
    // a grown one, and utcMs decides how long the player seems to have been away.
    Session(const std::string& content, const fs::path& data, int64_t utcMs, bool player) {
        m_clock = std::make_shared<engine::ManualClock>(utcMs);
        engine::EngineConfig config;
        config.clock = m_clock;
        config.randomSeed = kSeed;
        config.echoLogToStderr = false;
        config.facts.persistentDataPath = data.string();
        config.facts.contentPath = content;
        config.facts.screenWidth = kScreenW;
        config.facts.screenHeight = kScreenH;
        config.facts.safeArea = {0, 0, static_cast<float>(kScreenW), static_cast<float>(kScreenH)};
        // The load figure starts here and covers creating the engine, the hooks and the scene
        // load; building the configuration is left out.
        const double t0 = Now();
        m_engine = engine::Engine::Create(config);
        // The bot grows the cities through taps: no consent popup may wait for one.
        Game::AnalyticsStartupOptions::AnswerConsentQuestions(true);
        // The hooks must be added before RunBeforeSceneLoad. The polygon types are registered only
        // for sessions that draw, so headless load times don't include them.
        if (player) m_engine->AddBeforeSceneLoad(&Brisk::ProceduralPolygons::RegisterProceduralPolygonTypes);
        m_engine->AddBeforeSceneLoad(&Game::Preloading::BeforeSceneLoad);
        m_engine->RunBeforeSceneLoad();
        // A failed load is only remembered here, and the first frame still runs. Callers that
        // depend on the scene ask loaded().
        m_loaded = m_engine->scenes().LoadScene("GameplayScene") != nullptr;
        const double t1 = Now();
        m_engine->Frame(kFrame);
        const double t2 = Now();
        loadMs = (t1 - t0) * 1000.0;
        firstFrameMs = (t2 - t1) * 1000.0;
    }
    // Close does nothing the second time, so a session closed by hand for its timing can still be
    // destroyed normally.
    ~Session() { Close(); }
    // Quits as the front-ends do; returns how long the engine took to take the city down.
    double Close() {
        if (!m_engine) return 0;
        m_engine->SetPaused(true);
        m_engine->Quit();
        Game::Preloading::Shutdown();
        // The clock starts after pausing, quitting and the preloading shutdown, so the returned
        // time is the engine's destruction alone.
        const double t0 = Now();
        m_engine.reset();
        return (Now() - t0) * 1000.0;
    }
    bool loaded() const { return m_loaded; }
    // Valid only until Close, which destroys the engine. utcMs() reads the clock, which the
    // session holds separately.
    engine::Engine& engine() { return *m_engine; }
    int64_t utcMs() const { return m_clock->UtcMilliseconds(); }

    double loadMs = 0;
    double firstFrameMs = 0;

private:
    std::shared_ptr<engine::ManualClock> m_clock;
    std::unique_ptr<engine::Engine> m_engine;
    bool m_loaded = false;
};

// Two random 32-bit numbers give 16 hex digits, so runs side by side don't share a folder.
// Removing it is up to the caller.
fs::path TempDir(const std::string& tag) {
    std::random_device rd;
    fs::path dir = fs::temp_directory_path() / fmt::format("city-bench-{}-{:08x}{:08x}", tag, rd(), rd());
    fs::create_directories(dir);
    return dir;
}

// Reads the bytes unchanged. A file that can't be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// FNV-1a of the scene text: a changed city gets a new grown save.
uint64_t Fingerprint(const std::string& text) {
    // Bytes are read as unsigned char so that values above 127 don't sign-extend into the high
    // bits; the multiplication wraps modulo 2^64. The result is part of the cache folder's name,
    // so changing either constant makes the bot grow each city again.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Picks the popup's name out of the state dump by text search, without a JSON parser. It needs a
// live session, and gives "?" when the dump has no such key with a string value.
std::string PopupOnScreen() {
    const std::string dump = Game::StateDump::Capture();
    const size_t at = dump.find("\"popup\":\"");
    if (at == std::string::npos) return "?";
    // 9 is the length of the searched text, so `from` is the first character of the value; the
    // value ends at the next quote, with no unescaping.
    const size_t from = at + 9;
    return dump.substr(from, dump.find('"', from) - from);
}

// The names are keys as well as labels: main and PrintGoals compare them with "shipped" and
// "scaled", and they go into the cache folder's name.
struct City {
    std::string name;
    std::string content;
};

struct Grown {
    // The cache folder itself. Sessions write to their data folder, so measurements go through
    // CopyOf and leave this one as the bot left it.
    fs::path data;
    int64_t utcMs = 0;  // the clock when the bot stopped
    double hours = 0;
};

// Plays the bot on a fresh save for `hours` game hours, once per city, scene and hours.
std::optional<Grown> GrowWithBot(const Options& options, const City& city, double hours) {
    // Of the content, only this scene file enters the cache key, next to the city's name, the
    // hours and the seed. Edits to other content files keep the old save in use.
    const std::string scene = ReadFile(fs::path(city.content) / "scenes" / "GameplayScene.json");
    const fs::path dir = fs::path(options.cache) /
                         fmt::format("{}-{:016x}-{}h-seed{}", city.name, Fingerprint(scene), hours, kSeed);
    // Written last, after the bot's session has closed, so its presence marks a finished save. A
    // folder left by an interrupted run has no such file and is grown again.
    const fs::path clockFile = dir / "bench-clock.txt";
    Grown grown{dir, 0, hours};
    if (fs::exists(clockFile)) {
        std::ifstream(clockFile) >> grown.utcMs;
        if (grown.utcMs > 0) return grown;
    }
    std::fprintf(stderr, "bench: the bot grows '%s' for %g game hours (kept in %s)...\n", city.name.c_str(),
                 hours, dir.c_str());
    // Clears what an unfinished run left, as the bot must start from an empty save.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const double t0 = Now();
    {
        // The inner block ends the session, and so quits the game, before the clock file declares
        // the save complete.
        Session session(city.content, dir, kStartUtcMs, false);
        if (!session.loaded()) return std::nullopt;
        App::ProgressionBot bot(hours);
        engine::Engine& engine = session.engine();
        while (!bot.done()) {
            bot.BeforeFrame(engine);
            // Steps of 0.2 s, not 1/60 s: two game hours come to 36,000 frames instead of 432,000.
            // The cities are only grown here, not measured.
            engine.Frame(0.2f);
            bot.AfterFrame(engine);
        }
        bot.Finish(engine);
        const App::BotFigures& f = bot.figures();
        std::fprintf(stderr, "bench: ... %d builds, %d upgrades, %d merges in %.0f s%s\n", f.builds,
                     f.upgrades, f.merges, Now() - t0, f.stuck ? (", stuck: " + f.stuckReason).c_str() : "");
        // Read while the session still exists. Later runs set their clocks relative to this
        // moment, which decides whether the game sees a second or an hour of absence.
        grown.utcMs = session.utcMs();
    }
    std::ofstream(clockFile) << grown.utcMs << "\n";
    return grown;
}

// An empty path gives an empty folder, which is how the "fresh" rows start without a save.
fs::path CopyOf(const fs::path& data) {
    const fs::path copy = TempDir("data");
    if (!data.empty())
        fs::copy(data, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return copy;
}

struct Row {
    std::string city, state;
    double loadMs = 0, firstFrameMs = 0;
    double quitMs = 0;  // the headless session's engine teardown: every object destroyed
    Series headless;
    Series playerSim, playerDraw;
    Series drawWorld, drawInterface;  // the two parts of playerDraw
    std::string popup;
    bool hasPlayer = false;
    // Has to be set before the row is handed to RunHeadless or RunPlayer, since both read it after
    // their warm-up.
    bool incidents = false;     // everything on fire, crimes and damaged roads before measuring
    int64_t groundRedraws = 0;  // measured frames that painted the kept ground layer again
    int64_t groundPartial = 0;  // of them, only the boxes where it changed
};

// The busiest the incidents get: every house burning, crimes on the roads, damaged segments; then
// the service cars are given a few seconds to set off, so the measured frames are mid-response.
void StartIncidents(engine::Engine& engine) {
    // Each manager is looked up and skipped if absent, so a city without one of them still gives a
    // row, just with fewer incidents.
    if (auto* fires = Game::ObjectTracker::GetAny<Game::FiresManager>()) fires->SetTheWholeCityOnFire();
    if (auto* crimes = Game::ObjectTracker::GetAny<Game::CrimesManager>())
        for (int i = 0; i < 3; ++i) crimes->SpawnCrime();
    if (auto* roads = Game::ObjectTracker::GetAny<Game::DamagedRoadsManager>())
        for (int i = 0; i < 6; ++i) roads->DamageRandomSegment();
    // 240 frames of 1/60 s, four seconds of game time.
    engine.Frames(kWarmFrames * 2, kFrame);
}

// Fills the row's load, first-frame, per-frame and teardown figures from one session without
// drawing. The frames are measured only after the warm-up and, if asked for, the incidents.
void RunHeadless(const City& city, const fs::path& data, int64_t utcMs, int frames, Row& row) {
    const fs::path copy = CopyOf(data);
    {
        auto session = std::make_unique<Session>(city.content, copy, utcMs, false);
        row.loadMs = session->loadMs;
        row.firstFrameMs = session->firstFrameMs;
        engine::Engine& engine = session->engine();
        engine.Frames(kWarmFrames, kFrame);
        if (row.incidents) StartIncidents(engine);
        for (int i = 0; i < frames; ++i) {
            // The count is read outside the two clock readings. The second reading is taken before
            // Add is entered, and the first afresh each time round, so the growth of the sample
            // vectors is never counted as the game's.
            const long long a0 = bench_support::MallocsSoFar();
            const double t0 = Now();
            MeasuredFrame(engine);
            const double t1 = Now();
            row.headless.Add(t1 - t0, bench_support::MallocsSoFar() - a0);
        }
        // Closed by hand to get the teardown time, and before the data folder is deleted under it.
        row.quitMs = session->Close();
    }
    PrintSites(row.city, row.state, "headless");
    fs::remove_all(copy);
}

// The offscreen player's frame: Frame(), then the world and the interface drawn and flushed.
void RunPlayer(const City& city, const fs::path& data, int64_t utcMs, int frames, Row& row) {
    const fs::path copy = CopyOf(data);
    {
        // Created before the session and therefore destroyed after it. Without a drawer the run
        // ends here, hasPlayer stays false, and the row is printed as "(no player)".
        std::unique_ptr<App::OffscreenDrawer> drawer =
            App::OffscreenDrawer::Create(kScreenW, kScreenH, city.content);
        if (!drawer) return;
        Session session(city.content, copy, utcMs, true);
        engine::Engine& engine = session.engine();
        // Warm-up and measured frames go through the same steps, drawing included, so the drawing
        // caches are filled the way the measured frames will use them. Only the recording differs.
        auto frame = [&](bool measure) {
            const long long a0 = bench_support::MallocsSoFar();
            const double t0 = Now();
            if (measure)
                MeasuredFrame(engine);
            else
                engine.Frame(kFrame);
            const long long a1 = bench_support::MallocsSoFar();
            const double t1 = Now();
            drawer->DrawWorld();
            const double t2 = Now();
            drawer->DrawInterface();
            const double t3 = Now();
            const long long a3 = bench_support::MallocsSoFar();
            // Comes after the last clock and allocation readings, so presenting counts neither as
            // simulation nor as drawing.
            drawer->Present();
            if (!measure) return;
            row.playerSim.Add(t1 - t0, a1 - a0);
            // World and interface together, t1 to t3; the next two lines split the same span at
            // t2. Their allocations are passed as 0 because blocks are counted only for the whole
            // draw.
            row.playerDraw.Add(t3 - t1, a3 - a1);
            row.drawWorld.Add(t2 - t1, 0);
            row.drawInterface.Add(t3 - t2, 0);
        };
        for (int i = 0; i < kWarmFrames; ++i) frame(false);
        if (row.incidents) {
            StartIncidents(engine);
            // StartIncidents runs its 240 frames without drawing, so the drawer hasn't seen the
            // fires yet.
            for (int i = 0; i < kWarmFrames; ++i) frame(false);  // the drawing caches catch up
        }
        row.popup = PopupOnScreen();
        // The drawer's counters run from its creation. Subtracting the values from before the loop
        // leaves only the measured frames' repaints.
        const int64_t redraws = drawer->groundRedraws();
        const int64_t partial = drawer->groundPartialRedraws();
        for (int i = 0; i < frames; ++i) frame(true);
        row.groundRedraws = drawer->groundRedraws() - redraws;
        row.groundPartial = drawer->groundPartialRedraws() - partial;
        row.hasPlayer = true;
    }
    PrintSites(row.city, row.state, "player Frame()");
    fs::remove_all(copy);
}

// Prints the same rows in four blocks: the main table, the teardown times, the drawing split in
// two, and the allocation counts. Rows without a player keep their headless columns.
void PrintRows(const std::vector<Row>& rows) {
    std::printf("\n%-8s %-22s %9s %9s | %-26s %-14s | %-20s %-26s %-16s %s\n", "city", "state", "load ms",
                "1st frame", "headless Frame() ms", "allocs/frame", "player Frame() ms", "player draw ms",
                "allocs/frame", "popup");
    std::printf("%-8s %-22s %9s %9s | %-26s %-14s | %-20s %-26s %-16s\n", "", "", "", "",
                "median   p90      max", "median  max", "median   p90", "median   p90      max", "sim  draw");
    for (const Row& r : rows) {
        std::printf("%-8s %-22s %9.1f %9.1f | %-8.3f %-8.3f %-8.3f %-7lld %-6lld |", r.city.c_str(),
                    r.state.c_str(), r.loadMs, r.firstFrameMs, r.headless.Median(), r.headless.P90(),
                    r.headless.Max(), r.headless.AllocMedian(), r.headless.AllocMax());
        if (r.hasPlayer)
            std::printf(" %-8.3f %-11.3f %-8.3f %-8.3f %-8.3f %-4lld %-11lld %s\n", r.playerSim.Median(),
                        r.playerSim.P90(), r.playerDraw.Median(), r.playerDraw.P90(), r.playerDraw.Max(),
                        r.playerSim.AllocMedian(), r.playerDraw.AllocMedian(), r.popup.c_str());
        else
            std::printf(" (no player)\n");
    }
    std::printf("\nquitting (the headless engine's teardown after saving), ms:");
    for (const Row& r : rows) std::printf("  %s %s %.1f;", r.city.c_str(), r.state.c_str(), r.quitMs);
    std::printf("\n");
    std::printf("\ndrawing, world and interface apart (median / max ms):\n");
    for (const Row& r : rows)
        if (r.hasPlayer)
            std::printf(
                "  %-8s %-22s world %7.3f / %7.3f   interface %7.3f / %7.3f   ground painted in %lld/%zu "
                "(%lld partly)\n",
                r.city.c_str(), r.state.c_str(), r.drawWorld.Median(), r.drawWorld.Max(),
                r.drawInterface.Median(), r.drawInterface.Max(), static_cast<long long>(r.groundRedraws),
                r.drawWorld.ms.size(), static_cast<long long>(r.groundPartial));
    std::printf(
        "\nallocations: median per frame; frames that allocated at all, and the most in one frame:\n");
    // The median hides occasional allocations: 200 allocating frames of 600 still give 0. This
    // block shows how many frames allocated and the worst one.
    for (const Row& r : rows) {
        std::printf("  %-8s %-22s headless %d/%zu frames, max %lld", r.city.c_str(), r.state.c_str(),
                    r.headless.FramesAllocating(), r.headless.allocations.size(), r.headless.AllocMax());
        if (r.hasPlayer)
            std::printf("; player sim %d/%zu, max %lld; draw %d/%zu, max %lld, mean %.1f",
                        r.playerSim.FramesAllocating(), r.playerSim.allocations.size(),
                        r.playerSim.AllocMax(), r.playerDraw.FramesAllocating(),
                        r.playerDraw.allocations.size(), r.playerDraw.AllocMax(), r.playerDraw.AllocMean());
        std::printf("\n");
    }
}

// Start-ups of one city, each in a fresh process.
struct Startups {
    std::string city;
    // One entry per successful start-up in each, at the same index; failed runs leave no entry.
    std::vector<double> loadMs, firstFrameMs, totalMs;
};

// One start-up, for the parent process to read: "startup LOAD FIRST".
int StartupOnce(const std::string& content) {
    const fs::path data = TempDir("startup");
    double load = 0, first = 0;
    {
        Session session(content, data, kStartUtcMs, false);
        // The non-zero exit status makes the parent drop this run rather than count a start-up
        // without a scene.
        if (!session.loaded()) return 1;
        load = session.loadMs;
        first = session.firstFrameMs;
    }
    fs::remove_all(data);
    std::printf("startup %.3f %.3f\n", load, first);
    return 0;
}

// Makes one shell word of any path. A single quote can't stand inside single quotes, so it closes
// them, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

Startups MeasureStartups(const City& city, int count) {
    Startups result{city.name, {}, {}, {}};
    // Resolved here, in the parent: inside the command, /proc/self would mean the shell that popen
    // starts. This ties the start-up runs to Linux.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command = Quoted(self) + " --startup-once " + Quoted(city.content);
    for (int i = 0; i < count; ++i) {
        FILE* child = popen(command.c_str(), "r");
        if (!child) break;
        char line[256] = {};
        double load = 0, first = 0;
        bool read = false;
        // Reads to the end of the output even after a match, so the child can finish writing;
        // lines in another form are ignored.
        while (std::fgets(line, sizeof line, child))
            if (std::sscanf(line, "startup %lf %lf", &load, &first) == 2) read = true;
        if (pclose(child) != 0 || !read) {
            std::fprintf(stderr, "bench: a start-up of '%s' in its own process failed\n", city.name.c_str());
            continue;
        }
        result.loadMs.push_back(load);
        result.firstFrameMs.push_back(first);
        // Summed per run, so the printed total is a median of sums, not a sum of medians. Runs of
        // 100+30, 120+10 and 110+40 ms give 130, while the separate medians, 110 and 30, add up to
        // 140.
        result.totalMs.push_back(load + first);
    }
    return result;
}

void PrintStartups(const std::vector<Startups>& all) {
    if (all.empty()) return;
    std::printf("\nstart-up in fresh processes (load + first frame, ms): median, min-max\n");
    for (const Startups& s : all) {
        // A city whose start-ups all failed has nothing to print; At would report zeros for it.
        if (s.totalMs.empty()) continue;
        std::printf("  %-8s %zu runs: load %7.1f, first frame %6.1f, start-up %7.1f (%.1f-%.1f)\n",
                    s.city.c_str(), s.totalMs.size(), Series::At(s.loadMs, 0.5),
                    Series::At(s.firstFrameMs, 0.5), Series::At(s.totalMs, 0.5), Series::At(s.totalMs, 0.0),
                    Series::At(s.totalMs, 1.0));
    }
}

// Exact match on both strings, so the state names built in main and those in PrintGoals must stay
// the same. The pointer is into `rows` and holds only while that vector isn't changed.
const Row* Find(const std::vector<Row>& rows, const std::string& city, const std::string& state) {
    for (const Row& r : rows)
        if (r.city == city && r.state == state) return &r;
    return nullptr;
}

// Judges the rows against fixed limits. A goal whose row or player run is missing is left out
// without a message, and a missed goal doesn't change the exit status.
void PrintGoals(const std::vector<Row>& rows, const std::string& grownState,
                const std::vector<Startups>& startups) {
    std::printf("\ngoals (60 Hz frame = %.2f ms):\n", kFrameBudgetMs);
    // The limit itself counts as met, so the allocation goals, with limit 0, are met only by a
    // median of exactly 0.
    auto line = [](const std::string& what, double value, double limit, const char* unit) {
        std::printf("  %-62s %9.3f %-3s (goal <= %g) %s\n", what.c_str(), value, unit, limit,
                    value <= limit ? "met" : "NOT MET");
    };
    if (const Row* r = Find(rows, "shipped", grownState); r && r->hasPlayer)
        line("shipped, " + grownState + ": player Frame() median", r->playerSim.Median(),
             kFrameBudgetMs * 0.02, "ms");
    if (const Row* r = Find(rows, "scaled", grownState); r && r->hasPlayer)
        line("scaled, " + grownState + ": player Frame() median", r->playerSim.Median(),
             kFrameBudgetMs * 0.10, "ms");
    if (const Row* r = Find(rows, "shipped", grownState + " + incidents"); r && r->hasPlayer)
        line("shipped, " + grownState + " + incidents: player Frame() median", r->playerSim.Median(),
             kFrameBudgetMs * 0.05, "ms");
    if (const Row* r = Find(rows, "scaled", grownState + " + incidents"); r && r->hasPlayer)
        line("scaled, " + grownState + " + incidents: player Frame() median", r->playerSim.Median(),
             kFrameBudgetMs * 0.15, "ms");
    // Applies to all rows, including incidents and popup. A median of 0 over 600 frames still lets
    // up to 299 of them allocate.
    for (const Row& r : rows) {
        line(r.city + ", " + r.state + ": headless allocations per frame (median)",
             static_cast<double>(r.headless.AllocMedian()), 0, "");
        if (r.hasPlayer)
            line(r.city + ", " + r.state + ": player Frame() allocations per frame (median)",
                 static_cast<double>(r.playerSim.AllocMedian()), 0, "");
    }
    // Judged on the slowest frame, not the median, against a whole frame's budget.
    if (const Row* r = Find(rows, "shipped", grownState + " + popup"); r && r->hasPlayer)
        line("shipped, " + grownState + ", offline popup open: slowest draw", r->playerDraw.Max(),
             kFrameBudgetMs, "ms");
    const auto scaledStartups = std::find_if(startups.begin(), startups.end(), [](const Startups& s) {
        return s.city == "scaled" && !s.totalMs.empty();
    });
    // The separate processes are preferred. With --startups 0, or if all of them failed, the
    // single start-up of the headless "fresh" row is used instead.
    if (scaledStartups != startups.end())
        line(fmt::format("scaled, fresh: start-up, median of {} processes", scaledStartups->totalMs.size()),
             Series::At(scaledStartups->totalMs, 0.5), 150, "ms");
    else if (const Row* r = Find(rows, "scaled", "fresh"))
        line("scaled, fresh: start-up (load and first frame)", r->loadMs + r->firstFrameMs, 150, "ms");
}

// An option that lacks its value, being the last argument, matches no branch and ends in the same
// `false` as an unknown one; main then prints the usage.
bool ParseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--scaled" && hasValue) {
            options.scaled = argv[++i];
        } else if (arg == "--content" && hasValue) {
            options.shipped = argv[++i];
        } else if (arg == "--cache" && hasValue) {
            options.cache = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            // atoi gives 0 for text that isn't a number, so such input ends up at the minimum of
            // 10 frames.
            options.frames = std::max(10, std::atoi(argv[++i]));
        } else if (arg == "--grow-hours" && hasValue) {
            // The list replaces the default, it doesn't add to it. Entries that aren't positive
            // numbers are dropped, so "0" leaves only the fresh rows.
            options.growHours.clear();
            std::stringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ','))
                if (const double h = std::atof(item.c_str()); h > 0) options.growHours.push_back(h);
        } else if (arg == "--alloc-sites" && hasValue) {
            options.allocSites = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--startups" && hasValue) {
            options.startups = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--startup-once" && hasValue) {
            options.startupOnce = argv[++i];
        } else if (arg == "--no-player") {
            options.player = false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: bench_city [--scaled DIR] [--content DIR] [--frames N] [--grow-hours H[,H...]]\n"
                     "                  [--cache DIR] [--no-player] [--alloc-sites N] [--startups N]\n"
                     "  --scaled: a content folder from scripts/gen_content.py --scale N --out DIR\n");
        return 2;
    }
    // Comes before any other output or measurement: the child does its one start-up and exits with
    // its status.
    if (!options.startupOnce.empty()) return StartupOnce(options.startupOnce);
    g_allocSites = options.allocSites;
    std::vector<City> cities{
        {"shipped", options.shipped.empty() ? std::string(CITY_CONTENT_DIR) : options.shipped}};
    if (!options.scaled.empty()) cities.push_back({"scaled", options.scaled});
    std::printf("bench_city: %d measured frames of 1/60 s after %d to settle, %dx%d offscreen\n",
                options.frames, kWarmFrames, kScreenW, kScreenH);

    std::vector<Row> rows;
    std::string lastGrown;
    for (const City& city : cities) {
        {
            Row row{city.name, "fresh"};
            const fs::path none;
            RunHeadless(city, none, kStartUtcMs, options.frames, row);
            if (options.player) RunPlayer(city, none, kStartUtcMs, options.frames, row);
            rows.push_back(std::move(row));
        }
        for (const double hours : options.growHours) {
            const std::optional<Grown> grown = GrowWithBot(options, city, hours);
            // Only this duration is skipped; the city's fresh row and its other durations still
            // count.
            if (!grown) {
                std::fprintf(stderr, "bench: could not grow '%s'\n", city.name.c_str());
                continue;
            }
            const std::string state = fmt::format("grown {}h", hours);
            lastGrown = state;
            // A second after the bot stopped: no offline income to offer.
            Row row{city.name, state};
            RunHeadless(city, grown->data, grown->utcMs + 1000, options.frames, row);
            if (options.player) RunPlayer(city, grown->data, grown->utcMs + 1000, options.frames, row);
            rows.push_back(std::move(row));
            {
                Row busy{city.name, state + " + incidents"};
                busy.incidents = true;
                // Starts from a new copy of the same save, so the fires and damage of this row
                // reach no other one.
                RunHeadless(city, grown->data, grown->utcMs + 1000, options.frames, busy);
                if (options.player) RunPlayer(city, grown->data, grown->utcMs + 1000, options.frames, busy);
                rows.push_back(std::move(busy));
            }
            // Needs drawing, as its goal is about draw time, and that goal exists for the shipped
            // city only.
            if (options.player && city.name == "shipped") {
                // An hour away: the offline income popup is open while the frames are drawn.
                Row popup{city.name, state + " + popup"};
                RunHeadless(city, grown->data, grown->utcMs + 3600 * 1000, options.frames, popup);
                RunPlayer(city, grown->data, grown->utcMs + 3600 * 1000, options.frames, popup);
                rows.push_back(std::move(popup));
            }
        }
    }
    // Measured after all the rows and one process at a time, so no child competes with a measured
    // frame.
    std::vector<Startups> startups;
    if (options.startups > 0)
        for (const City& city : cities) startups.push_back(MeasureStartups(city, options.startups));
    PrintRows(rows);
    PrintStartups(startups);
    PrintGoals(rows, lastGrown, startups);
    return 0;
}
