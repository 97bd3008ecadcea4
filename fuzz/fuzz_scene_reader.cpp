// Feeds arbitrary bytes to the scene reader: it must log and skip, never crash or leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Event.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"

namespace {

// A list inside a list element, since FuzzProbe holds a vector of these.
struct Entry {
    int value = 0;
    std::vector<float> weights;
    static void Reflect(engine::TypeBuilder<Entry>& t) {
        t.Field("value", &Entry::value).Field("weights", &Entry::weights);
    }
};

// Carries one field for each of several kinds, from plain values to object references, a template
// and an event, so fuzzed text can reach their readers. Poke does nothing but gives the type a
// registered method.
class FuzzProbe : public engine::Component {
public:
    std::string m_text;
    int m_number = 0;
    engine::Vec3 m_point{0};
    engine::Quat m_rotation{1, 0, 0, 0};
    engine::Color m_color;
    engine::Ref<engine::GameObject> m_object;
    engine::Ref<FuzzProbe> m_peer;
    std::vector<Entry> m_entries;
    engine::TemplateRef m_template;
    engine::Event m_event;
    void Poke() {}
    static void Reflect(engine::TypeBuilder<FuzzProbe>& t) {
        t.Field("m_text", &FuzzProbe::m_text)
            .Field("m_number", &FuzzProbe::m_number)
            .Field("m_point", &FuzzProbe::m_point)
            .Field("m_rotation", &FuzzProbe::m_rotation)
            .Field("m_color", &FuzzProbe::m_color)
            .Field("m_object", &FuzzProbe::m_object)
            .Field("m_peer", &FuzzProbe::m_peer)
            .Field("m_entries", &FuzzProbe::m_entries)
            .Field("m_template", &FuzzProbe::m_template)
            .Field("m_event", &FuzzProbe::m_event)
            .Method("Poke", &FuzzProbe::Poke);
    }
};

// A data folder of this process's own, removed at exit: other checkouts fuzz on this machine too.
struct DataFolder {
    // The process id keeps parallel fuzzing processes out of each other's folders.
    std::string path =
        (std::filesystem::temp_directory_path() / ("city-fuzz-data-" + std::to_string(::getpid()))).string();
    ~DataFolder() {
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

engine::Engine& TheEngine() {
    // Declared before the engine so that it is destroyed after it: the folder goes only once the
    // engine has stopped using it.
    static const DataFolder data;
    static std::unique_ptr<engine::Engine> engine = [] {
        engine::EngineConfig config;
        config.echoLogToStderr = false;
        config.facts.persistentDataPath = data.path;
        config.randomSeed = 1;
        // Runs once with the engine's creation, before the first input is built, so text can name
        // FuzzProbe.
        engine::TypeRegistry::RegisterComponent<FuzzProbe>("FuzzProbe");
        return engine::Engine::Create(config);
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& engine = TheEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The engine and its active scene outlive a single input, which is why the roots must be
    // removed again below.
    engine::Scene* scene = engine.scenes().GetActiveScene();
    auto roots = engine::SceneBuilder::BuildFromText(text, "fuzz.json", scene, nullptr, engine.resources());
    // Waking starts only after the whole text is built.
    for (engine::GameObject* root : roots) engine::SceneBuilder::WakeUp(root);
    // One frame of 16 ms runs the woken objects through the engine's normal step.
    engine.Frame(0.016f);
    for (engine::GameObject* root : roots) engine::Object::Destroy(root);
    // Carries out the pending destruction now, so that objects do not pile up or mix with the next
    // input.
    engine.FlushDestroyed();
    return 0;
}
