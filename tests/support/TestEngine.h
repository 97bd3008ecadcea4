#pragma once
// A deterministic engine for tests: manual clock, fixed seed, a temporary data folder and,
// optionally, a temporary content folder the test writes files into.
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"

namespace testing_support {

inline std::filesystem::path MakeTempDir(const std::string& tag) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("city-" + tag + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

class TestEngine {
public:
    explicit TestEngine(std::string contentPath = {}, uint64_t seed = 12345) {
        m_dataDir = MakeTempDir("data");
        m_clock = std::make_shared<engine::ManualClock>();
        engine::EngineConfig config;
        config.clock = m_clock;
        config.randomSeed = seed;
        config.echoLogToStderr = false;
        config.facts.persistentDataPath = m_dataDir.string();
        config.facts.contentPath = contentPath;
        m_engine = engine::Engine::Create(config);
    }
    ~TestEngine() {
        m_engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }

    engine::Engine& operator*() { return *m_engine; }
    engine::Engine* operator->() { return m_engine.get(); }
    engine::ManualClock& clock() { return *m_clock; }
    const std::filesystem::path& dataDir() const { return m_dataDir; }
    void Frames(int n, float dt = 1.0f / 60.0f) { m_engine->Frames(n, dt); }
    // Ends the engine early (to check what it leaves behind).
    void Shutdown() { m_engine.reset(); }

private:
    std::filesystem::path m_dataDir;
    std::shared_ptr<engine::ManualClock> m_clock;
    std::unique_ptr<engine::Engine> m_engine;
};

// A content folder in a temp directory; files are written with Write("scenes/A.json", text).
class TempContent {
public:
    TempContent() : m_root(MakeTempDir("content")) {}
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    void Write(const std::string& relative, const std::string& text) const {
        const auto path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string path() const { return m_root.string(); }

private:
    std::filesystem::path m_root;
};

}  // namespace testing_support
