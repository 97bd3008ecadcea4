// The game's storage on the engine's preference store: a pause writes and flushes every record.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Preferences.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "tests/game/persistence/TestRecords.h"
#include "tests/support/TestEngine.h"

namespace Game::Tests {
namespace {

TEST(PauseListenerTest, PauseFlushesRecordsToDiskAndTheListenerIsPersistent) {
    testing_support::TestEngine engine;
    const std::string key = DefaultJsonStorage::DataKey(ProgressRecord::FullName);
    {
        DefaultJsonStorage storage(GameConverters());
        engine::GameObject* listener = engine::GameObject::Find("PauseListener");
        ASSERT_NE(listener, nullptr);
        EXPECT_TRUE(listener->isPersistent());

        storage.GetRef<ProgressRecord>().moneyValue = 42.5f;
        engine.Frames(1);
        {
            engine::Preferences onDisk(engine->preferences().path());
            EXPECT_FALSE(onDisk.HasKey(key)) << "nothing is written before a pause or commit";
        }
        engine->SetPaused(true);
        engine::Preferences onDisk(engine->preferences().path());
        ASSERT_TRUE(onDisk.HasKey(key));
        EXPECT_NE(onDisk.GetString(key).find("\"moneyValue\":42.5"), std::string::npos)
            << onDisk.GetString(key);
    }
    // The storage is gone; a later pause must not reach it.
    engine->SetPaused(false);
    engine->SetPaused(true);
    engine.Frames(1);
}

}  // namespace
}  // namespace Game::Tests
