// Feeds arbitrary text to the content loaders as a configuration asset and as a template, with the
// game's types known: a broken file must be refused or read in part with log lines, never crash,
// hang or leak. The fuzzed file sits in a content folder of its own whose other entries are the
// game's, so what it references can load.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "game/startup/GameTypes.h"

namespace {
namespace fs = std::filesystem;

// A content folder of this process's own, removed at exit: resources/ and templates/ hold links to
// every entry of the game's, beside the fuzzed file.
struct ContentFolder {
    std::string path;
    ContentFolder() {
        path = (fs::temp_directory_path() / "city-fuzz-content-XXXXXX").string();
        if (!mkdtemp(path.data())) std::abort();
        const fs::path game(CITY_CONTENT_DIR);
        for (const char* folder : {"resources", "templates"}) {
            fs::create_directories(fs::path(path) / folder);
            for (const fs::directory_entry& entry : fs::directory_iterator(game / folder))
                fs::create_symlink(entry.path(), fs::path(path) / folder / entry.path().filename());
        }
    }
    ~ContentFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const std::string& Root() {
    static const ContentFolder folder;
    return folder.path;
}

engine::Engine& TheEngine() {
    static std::unique_ptr<engine::Engine> engine = [] {
        engine::Log::SetEchoToStderr(false);
        engine::EngineConfig config;
        config.echoLogToStderr = false;
        config.facts.contentPath = Root();
        config.facts.persistentDataPath = Root() + "/data";
        config.randomSeed = 1;
        engine::RegisterEngineTypes();
        Game::RegisterGameTypes();
        return engine::Engine::Create(config);
    }();
    return *engine;
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& engine = TheEngine();
    engine::ResourceCache& resources = engine.resources();
    Write(Root() + "/resources/FuzzAsset.json", data, size);
    Write(Root() + "/templates/FuzzTemplate.json", data, size);
    // Each input is read afresh: the cache would otherwise hand back the first one.
    resources.Clear();
    resources.LoadAsset("FuzzAsset");

    if (resources.LoadTemplate("FuzzTemplate")) {
        engine::Json single = engine::Json::object();
        single["objects"] = engine::Json::array({engine::Json{{"template", "FuzzTemplate"}}});
        // Built, not woken: the game's objects expect the services of a running game when they wake.
        const std::vector<engine::GameObject*> roots = engine::SceneBuilder::Build(
            single, "templates/FuzzTemplate.json", engine.scenes().GetActiveScene(), nullptr, resources);
        for (engine::GameObject* root : roots) engine::Object::Destroy(root);
        engine.FlushDestroyed();
    }
    return 0;
}
