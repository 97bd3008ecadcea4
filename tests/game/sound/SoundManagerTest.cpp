// The sound manager with settings read from data: bad entries are told and made safe, unknown names
// stay silent with one warning, and without settings nothing sounds and nothing breaks.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/world/AudioSource.h"
#include "game/sound/SoundManager.h"
#include "game/sound/SoundSettings.h"
#include "game/sound/SoundTypes.h"
#include "tests/support/TestEngine.h"

namespace {

// Fixture for both tests: Load turns a list of JSON entries into settings, and Manager puts a
// sound manager that uses them on a new object. The sound types are registered once for the suite,
// before any test loads an asset whose type is given by name.
class SoundManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Game::RegisterSoundTypes(); }

    // Takes only the entries inside the m_sounds array, separated by commas, and wraps them in a
    // complete asset. The caller has to keep the returned pointer for as long as a manager uses
    // the settings, because Manager is handed just the raw pointer.
    std::shared_ptr<const Game::SoundSettings> Load(const std::string& sounds) {
        content.Write("resources/Sounds/Test.json",
                      R"({"type": "SoundSettings", "fields": {"m_sounds": [)" + sounds + "]}}");
        return engine->resources().Load<Game::SoundSettings>("Sounds/Test");
    }
    Game::SoundManager* Manager(const Game::SoundSettings* settings) {
        auto* manager = engine::GameObject::Create("SoundManager")->AddComponent<Game::SoundManager>();
        manager->SetSettings(settings);
        return manager;
    }

    // Must stay above the engine: members are constructed in declaration order, and the engine's
    // initialiser needs this folder's path.
    testing_support::TempContent content;
    testing_support::TestEngine engine{content.path()};
};

TEST_F(SoundManagerTest, BadEntriesAreToldAndMadeSafe) {
    engine::LogCapture log;
    const auto settings = Load(R"({"m_name": "Loud", "m_clip": "a", "m_volume": 7},
                                  {"m_name": "Negative", "m_clip": "b", "m_volume": -1, "m_minInterval": -3},
                                  {"m_name": "Silent"},
                                  {"m_name": "Loud", "m_clip": "c", "m_volume": 0.5})");
    ASSERT_NE(settings, nullptr);
    struct Case {
        const char* name;
        float volume, interval;
        const char* clip;
    };
    // Volumes end up in the range 0 to 1, so 7 becomes 1 and -1 becomes 0. An interval of -3
    // becomes 0, while "Loud", which gives none, gets the default of 0.05.
    for (const Case& c : {Case{"Loud", 1.0f, 0.05f, "a"}, Case{"Negative", 0.0f, 0.0f, "b"}}) {
        const Game::SoundEntry* entry = settings->Find(c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_FLOAT_EQ(entry->m_volume, c.volume) << c.name;
        EXPECT_FLOAT_EQ(entry->m_minInterval, c.interval) << c.name;
        EXPECT_EQ(entry->m_clip, c.clip) << c.name << ": the first of two entries of a name";
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "volume"), 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "'Silent' has no clip"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "listed twice"), 1);

    Game::SoundManager* manager = Manager(settings.get());
    engine.Frames(1);
    EXPECT_FALSE(manager->Play("Silent")) << "an entry without a clip sounds nothing";
    EXPECT_TRUE(manager->Play("Loud"));
    // One pending sound after two Play calls shows that "Silent" queued nothing. The size is
    // asserted first because the next line reads element 0.
    ASSERT_EQ(manager->source()->pendingOneShots().size(), 1u);
    EXPECT_FLOAT_EQ(manager->source()->pendingOneShots()[0].volume, 1.0f);
}

TEST_F(SoundManagerTest, UnknownNamesAndMissingSettingsStaySilent) {
    const auto settings = Load(R"({"m_name": "Tap", "m_clip": "tap", "m_volume": 0.2})");
    Game::SoundManager* manager = Manager(settings.get());
    engine.Frames(1);
    engine::LogCapture log;
    EXPECT_FALSE(manager->Play("Nope"));
    EXPECT_FALSE(manager->Play("Nope"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No sound named 'Nope'"), 1) << "told once";

    // "Tap" is a valid name for the other manager, so silence here comes from this manager's own
    // null settings.
    Game::SoundManager* bare = Manager(nullptr);
    EXPECT_FALSE(bare->Play("Tap"));
    EXPECT_TRUE(bare->source()->pendingOneShots().empty());
    EXPECT_NO_THROW(Game::SoundManager::PlayIfAny("Tap")) << "no registered manager: nothing happens";
}

}  // namespace
