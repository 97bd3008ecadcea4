#pragma once
// The analytics module against stand-ins of its services: an HTTP server on 127.0.0.1 (any free
// port) that answers as Amplitude, Adjust and Firebase do, or as scripted, and records every
// request; and an engine whose data folder survives a restart of the game.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/TypeRegistry.h"
#include "modules/analytics/AScriptableTrackerT.h"
#include "modules/analytics/AnalyticsModule.h"
#include "modules/analytics/AnalyticsModuleTracker.h"
#include "modules/analytics/AnalyticsTypes.h"
#include "modules/analytics/NoUserDataScriptableTracker.h"
#include "tests/support/TestEngine.h"

namespace analytics_testing {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// One scripted answer; an empty body gives the service's usual one.
struct Answer {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
    httplib::Headers headers;
};

struct Received {
    std::string method;
    std::string path;
    std::map<std::string, std::string> params;  // query, or the form of a form body
    httplib::Headers headers;
    std::string body;
};

class FakeServices {
public:
    FakeServices() {
        auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            Handle(request, response);
        };
        for (const char* path : {"/2/httpapi", "/event", "/ad_revenue", "/mp/collect"})
            m_server.Post(path, handle);
        m_server.Get("/attribution", handle);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::yield();
    }
    ~FakeServices() {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        m_server.stop();
        m_thread.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // Answers for the next requests to path, in order; then the usual answer again.
    void Script(const std::string& path, std::vector<Answer> answers) {
        std::lock_guard lock(m_mutex);
        for (Answer& answer : answers) m_scripts[path].push_back(std::move(answer));
    }
    // The attribution answer (default: one without attribution that asks to come back much later).
    void SetAttributionBody(std::string body) {
        std::lock_guard lock(m_mutex);
        m_attribution = std::move(body);
    }
    // While held, answers to path wait (the request has arrived, its answer has not left).
    void Hold(const std::string& path) {
        std::lock_guard lock(m_mutex);
        m_held.insert(path);
    }
    void Release(const std::string& path) {
        {
            std::lock_guard lock(m_mutex);
            m_held.erase(path);
        }
        m_changed.notify_all();
    }

    // Forgets what was received (scripts and holds stay).
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_received.clear();
    }

    std::vector<Received> Requests(const std::string& path) const {
        std::lock_guard lock(m_mutex);
        std::vector<Received> found;
        for (const Received& r : m_received)
            if (r.path == path) found.push_back(r);
        return found;
    }
    size_t Count(const std::string& path) const { return Requests(path).size(); }
    // The Amplitude events received, in arrival order, each with its request's index.
    std::vector<Json> AmplitudeEvents() const {
        std::vector<Json> events;
        for (const Received& r : Requests("/2/httpapi")) {
            const Json body = Json::parse(r.body, nullptr, false);
            if (body.is_object() && body.contains("events"))
                for (const Json& e : body["events"]) events.push_back(e);
        }
        return events;
    }
    std::vector<std::string> AmplitudeEventTypes() const {
        std::vector<std::string> names;
        for (const Json& e : AmplitudeEvents()) names.push_back(e.value("event_type", ""));
        return names;
    }

private:
    void Handle(const httplib::Request& request, httplib::Response& response) {
        Received received{request.method, request.path, {}, request.headers, request.body};
        for (const auto& [key, value] : request.params) received.params[key] = value;
        if (request.get_header_value("Content-Type") == "application/x-www-form-urlencoded") {
            httplib::Params form;
            httplib::detail::parse_query_text(request.body, form);
            for (const auto& [key, value] : form) received.params[key] = value;
        }
        Answer answer;
        bool scripted = false;
        {
            std::unique_lock lock(m_mutex);
            m_received.push_back(received);
            auto& script = m_scripts[request.path];
            if (!script.empty()) {
                answer = script.front();
                script.pop_front();
                scripted = true;
            }
            m_changed.wait(lock, [&] { return m_released || !m_held.count(request.path); });
            if (!scripted && request.path == "/attribution") answer.body = m_attribution;
        }
        if (answer.delay.count() > 0) std::this_thread::sleep_for(answer.delay);
        if (answer.body.empty() && answer.status < 300) answer.body = UsualBody(request.path);
        response.status = answer.status;
        for (const auto& [name, value] : answer.headers) response.set_header(name, value);
        response.set_content(answer.body, "application/json");
    }
    static std::string UsualBody(const std::string& path) {
        if (path == "/2/httpapi") return R"({"code":200,"events_ingested":1})";
        if (path == "/event" || path == "/ad_revenue") return R"({"status":"OK"})";
        return "";
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Received> m_received;
    std::map<std::string, std::deque<Answer>> m_scripts;
    std::set<std::string> m_held;
    bool m_released = false;
    std::string m_attribution = R"({"adid":"fake-adid","ask_in":3600000})";
};

// A tracker of the tests: records what the module asks of it and adds its own parameters.
class RecordingTracker final : public Brisk::Analytics::NoUserDataScriptableTracker {
public:
    int order = 0;
    std::vector<std::string> before;
    std::vector<bool> pauses;
    int initialized = 0;
    int executionOrder() const override { return order; }
    void Initialize() override { ++initialized; }
    std::string_view className() const override { return "RecordingTracker"; }
    void OnBeforeTrackEvent(const std::string& eventName) override { before.push_back(eventName); }
    void PopulateExtraEventData(const std::string&, Brisk::Analytics::AnalyticsData& data) override {
        data.Set("extra", "from tracker");
    }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    // Sends through the hooks, as any feature tracker does.
    using AScriptableTracker::TrackEvent;
    static void Reflect(engine::TypeBuilder<RecordingTracker>& t) {
        t.Field("order", &RecordingTracker::order);
    }
};

// The game's data folder and content outlive one engine: a restart is a new engine on the same files.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dataDir = testing_support::MakeTempDir("analytics-data");
        m_content.Write("resources/Analytics/Trackers/AnalyticsModuleTracker.json",
                        R"({"type": "AnalyticsModuleTracker", "fields": {}})");
        m_content.Write("resources/Analytics/Trackers/Recording.json",
                        R"({"type": "RecordingTracker", "fields": {"order": 5}})");
        settings = {
            {"amplitudeApiKey", "AMP-KEY-123"},
            {"amplitudeServerUrl", services.url()},
            {"enableAdjustAndroid", false},
            {"enableFirebaseAndroid", false},
            {"requestTimeoutSeconds", 5},
            {"trackers", {"Analytics/Trackers/AnalyticsModuleTracker", "Analytics/Trackers/Recording"}}};
    }
    void TearDown() override {
        StopGame();
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }

    // A new engine on the same data folder, with the settings as they are now.
    void StartGame() {
        m_content.Write("resources/Analytics/Settings.json",
                        Json{{"type", "AnalyticsModuleSettings"}, {"fields", settings}}.dump());
        engine::EngineConfig config;
        config.clock = clock;
        config.echoLogToStderr = false;
        config.facts.persistentDataPath = m_dataDir.string();
        config.facts.contentPath = m_content.path();
        m_engine = engine::Engine::Create(config);
        Brisk::Analytics::RegisterAnalyticsTypes();
        engine::TypeRegistry::RegisterAsset<RecordingTracker>("RecordingTracker");
    }
    // The game goes away without a pause or a quit, as when it is killed.
    void StopGame() {
        Brisk::Analytics::AnalyticsModule::Shutdown();
        m_engine.reset();
    }
    void Restart() {
        StopGame();
        StartGame();
    }

    // Starts the module and runs frames until it is initialised.
    engine::Task<void> Initialize() {
        engine::Task<void> task = Brisk::Analytics::AnalyticsModule::Initialize();
        EXPECT_TRUE(RunUntil([] { return Brisk::Analytics::AnalyticsModule::isInitialized(); }));
        return task;
    }

    // Frames of frameSeconds (the manual clock moves with them) until the condition holds. Web
    // answers come from other threads, so real time passes between frames too; the deadline only
    // stops a broken test from hanging.
    bool RunUntil(const std::function<bool()>& condition, float frameSeconds = 0.1f) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            m_engine->Frame(frameSeconds);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    void Frames(int count, float frameSeconds = 0.1f) {
        for (int i = 0; i < count; ++i) m_engine->Frame(frameSeconds);
    }

    static Brisk::Analytics::AnalyticsModule& Module() {
        return *Brisk::Analytics::AnalyticsModule::instance();
    }
    RecordingTracker& Recording() {
        return static_cast<RecordingTracker&>(*Brisk::Analytics::AScriptableTracker::FromSettings(
            m_engine->resources()
                .Load<Brisk::Analytics::AScriptableTracker>("Analytics/Trackers/Recording")
                .get()));
    }
    Brisk::Analytics::AnalyticsModuleTracker& ModuleTracker() { return *Module().analyticsTracker(); }
    engine::Engine& Engine() { return *m_engine; }

    FakeServices services;
    Json settings;
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();

private:
    std::filesystem::path m_dataDir;
    testing_support::TempContent m_content;
    std::unique_ptr<engine::Engine> m_engine;
};

}  // namespace analytics_testing
