/*
 * Checks the typed record storage over several backends, and then the file and text asset backends
 * on their own. GetRef restores or creates a record and keeps it cached, Commit hands one cached
 * record to the backend as text, and CommitEverything does so for the cached records together.
 * Where the order of backend calls matters, RecordingBackend takes the real backend's place. The
 * storage owns its backend, so tests take a reference before moving it in and may use that
 * reference only while the storage lives.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestRecords.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "game/persistence/FilePersistentStorage.h"
#include "game/persistence/PreferencesPersistentStorage.h"
#include "game/persistence/StorageErrors.h"
#include "game/persistence/TextAssetPersistentStorage.h"
#include "game/persistence/TypedJsonStorage.h"

namespace Game::Tests {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so use fs::exists to tell a missing file
// from an empty one. Binary mode keeps the bytes exactly as stored.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, std::string_view text) {
    // Opening an output stream does not create folders, so they are made first. The temporary
    // stream below closes at the end of its statement, so the text can be read back straight away.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Records what the storage hands to its backend, in order.
class RecordingBackend final : public IPersistentStorage {
public:
    // The call is recorded before the lookup, so a key that is absent shows up in calls too.
    std::string Get(std::string_view key, std::string_view defaultValue) override {
        calls.push_back("Get " + std::string(key));
        auto it = texts.find(std::string(key));
        return it == texts.end() ? std::string(defaultValue) : it->second;
    }
    void Set(std::string_view key, std::string_view data) override {
        calls.push_back("Set " + std::string(key));
        texts[std::string(key)] = data;
    }
    void Erase(std::string_view key) override {
        calls.push_back("Erase " + std::string(key));
        texts.erase(std::string(key));
    }
    bool Commit() override {
        calls.push_back("Commit");
        return true;
    }
    // Tests plant saved text here before the storage takes the backend, and read here what was
    // handed over.
    std::map<std::string, std::string> texts;
    // Tests clear this after their preparation, so that a comparison covers just the step being
    // checked.
    std::vector<std::string> calls;
};

class TypedJsonStorageTest : public ::testing::Test {
protected:
    // Several tests provoke errors on purpose; without this they would clutter the test output.
    // TearDown turns the echo back on because the setting is shared by the whole process.
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    void TearDown() override {
        engine::Log::SetEchoToStderr(true);
        // The subscriber is static and outlives the test, while the one installed below captures a
        // local vector by reference. Leaving it in place would let a later storage write into a
        // vector that is gone.
        TypedJsonStorageCore::SetPauseSubscriber({});
    }
    TempDir m_dir;
};

// The same rules over every writable backend: fresh on first use, commit reaches the backend,
// reopen restores, Exists restores without caching, Erase removes.
TEST_F(TypedJsonStorageTest, KeyedRecordsRoundTripThroughEachWritableBackend) {
    engine::Preferences prefs(m_dir.File("prefs.db"));
    struct Backend {
        // make is called twice per backend, so that the second storage starts with an empty cache
        // over the same saved data. stored and storeOutside reach that data without going through
        // either storage.
        const char* name;
        std::function<std::unique_ptr<IPersistentStorage>()> make;
        std::function<std::string(const std::string& key)> stored;
        std::function<void(const std::string& key, const std::string& text)> storeOutside;
    };
    const fs::path dataDir = m_dir.path() / "data";
    const Backend backends[] = {
        {"preferences", [&] { return std::make_unique<PreferencesPersistentStorage>("slot_", prefs); },
         [&](const std::string& key) { return prefs.GetString("slot_" + key); },
         [&](const std::string& key, const std::string& text) { prefs.SetString("slot_" + key, text); }},
        {"preferences without prefix",
         [&] { return std::make_unique<PreferencesPersistentStorage>("", prefs); },
         [&](const std::string& key) { return prefs.GetString(key); },
         [&](const std::string& key, const std::string& text) { prefs.SetString(key, text); }},
        {"files", [&] { return std::make_unique<FilePersistentStorage>("saves", dataDir.string()); },
         [&](const std::string& key) { return ReadFile(dataDir / "saves" / (key + ".json")); },
         [&](const std::string& key, const std::string& text) {
             WriteFile(dataDir / "saves" / (key + ".json"), text);
         }},
    };
    for (const Backend& backend : backends) {
        SCOPED_TRACE(backend.name);
        {
            // The inner scope destroys this storage before the next is made, so whatever the
            // reopened one finds must have come from the backend.
            TypedJsonStorage<ProgressRecord> storage(backend.make(), GameConverters());
            EXPECT_FALSE(storage.Exists("a"));
            ProgressRecord& a = storage.GetRef("a");
            // GetRef has created the record and cached it, so it exists before anything is
            // committed.
            EXPECT_TRUE(storage.Exists("a"));
            // The address is compared, not the content: callers keep these references and change
            // the record through them.
            EXPECT_EQ(&storage.GetRef("a"), &a);
            a.extraPopulation = 1;
            storage.GetRef("b").extraPopulation = 2;
            ASSERT_TRUE(storage.Commit("a"));
            // Of the ten members four remain: the empty map, the changed number and the two
            // defaults that are not zero. False, zero and null members have no key.
            EXPECT_EQ(backend.stored("a"),
                      R"({"slotsProgress":{},"extraPopulation":1,"skinIndex":-1,"history":[7]})");
            ASSERT_TRUE(storage.CommitEverything());
        }
        TypedJsonStorage<ProgressRecord> reopened(backend.make(), GameConverters());
        EXPECT_TRUE(reopened.Exists("b"));
        // Exists restored "b" without caching it: a change outside is seen by GetRef.
        backend.storeOutside("b", R"({"extraPopulation":20})");
        EXPECT_EQ(reopened.GetRef("b").extraPopulation, 20);
        EXPECT_EQ(reopened.GetRef("a").extraPopulation, 1);
        reopened.Erase("a");
        EXPECT_FALSE(reopened.Exists("a"));
        // Erase must drop the cached object along with the stored text; otherwise the 1 restored
        // above would come back instead of a new record's 0.
        EXPECT_EQ(reopened.GetRef("a").extraPopulation, 0);
        reopened.Erase("b");
        reopened.Erase("a");
    }
}

TEST_F(TypedJsonStorageTest, CommitRulesMatchTheDefaultStorage) {
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend& calls = *backend;
    TypedJsonStorage<ProgressRecord> storage(std::move(backend), GameConverters());

    engine::LogCapture log;
    // Without a record argument, an absent key is reported by false and one log line; the overload
    // that takes a record throws instead.
    EXPECT_FALSE(storage.Commit("k"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Can't commit data 'ProgressRecord' because it's absent!"),
              1);
    ProgressRecord stranger;
    EXPECT_THROW(
        {
            try {
                storage.Commit("k", stranger);
            } catch (const InvalidOperationError& error) {
                EXPECT_STREQ(error.what(), "trying to commit a missing data (ProgressRecord)");
                throw;
            }
        },
        InvalidOperationError);
    ProgressRecord& cached = storage.GetRef("k");
    // The copy holds the same values but is another object. Commit accepts only the cached
    // instance, so changes made to a copy cannot be mistaken for saved ones.
    ProgressRecord copy = cached;
    EXPECT_THROW(
        {
            try {
                storage.Commit("k", copy);
            } catch (const InvalidOperationError& error) {
                EXPECT_STREQ(error.what(), "trying to commit mismatching data (ProgressRecord)");
                throw;
            }
        },
        InvalidOperationError);
    // A null record is refused at the call instead of entering the cache, where a later commit
    // would meet it.
    EXPECT_THROW(storage.Override("k", nullptr), ArgumentNullError);

    calls.calls.clear();
    EXPECT_TRUE(storage.Commit("k", cached));
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"Set k", "Commit"}));

    auto replacement = std::make_shared<ProgressRecord>();
    replacement->extraPopulation = 8;
    storage.Override("other", replacement);
    calls.calls.clear();
    EXPECT_TRUE(storage.CommitEverything());
    // Both records are handed over before a single Commit, so the backend finishes its work once
    // for the whole batch.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"Set k", "Set other", "Commit"}));
    EXPECT_EQ(calls.texts.at("other"),
              R"({"slotsProgress":{},"extraPopulation":8,"skinIndex":-1,"history":[7]})");
}

TEST_F(TypedJsonStorageTest, SecuredRecordsAreRefusedAfterTheBackendWasUsed) {
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend& calls = *backend;
    TypedJsonStorage<SecuredRecord> storage(std::move(backend));
    try {
        storage.GetRef("s");
        // Reached only when GetRef returns without throwing.
        ADD_FAILURE() << "restoring a secured record must be refused";
    } catch (const NotSupportedError& error) {
        EXPECT_STREQ(error.what(), "IDataSecured is not supported!");
    }
    // The stored text is asked for first and the refusal comes afterwards, so the Get is part of
    // the expected record of calls.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"Get s"}));

    // Override accepts the secured record. The refusal waits until Commit, after Set has already
    // run, and so the backend's own Commit is missing from the list.
    storage.Override("s", std::make_shared<SecuredRecord>());
    calls.calls.clear();
    EXPECT_THROW(storage.Commit("s"), NotSupportedError);
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"Set s"}));  // handed over, never committed
}

TEST_F(TypedJsonStorageTest, NullFillingTouchesOnlyPublicNullFields) {
    auto backend = std::make_unique<RecordingBackend>();
    // The child in this text has a title but no slot, which sets up the check at the end of the
    // test.
    backend->texts["r"] = R"({"child":{"title":"inner"}})";
    TypedJsonStorage<FilledRecord> storage(std::move(backend));

    FilledRecord& fresh = storage.GetRef("fresh");
    EXPECT_EQ(fresh.created, 1);
    EXPECT_EQ(fresh.title, std::optional<std::string>(""));
    // A null pointer member is replaced by a new object, as the null title is by an empty string.
    EXPECT_TRUE(fresh.slot);
    EXPECT_FALSE(fresh.cache().has_value());  // private state is not visited

    FilledRecord& restored = storage.GetRef("r");
    EXPECT_EQ(restored.restored, 1);
    // The text for "r" says nothing about slot, so filling applies to restored records as well as
    // to new ones.
    EXPECT_TRUE(restored.slot);
    ASSERT_TRUE(restored.child);
    EXPECT_FALSE(restored.child->slot);  // set references are not descended into
}

TEST_F(TypedJsonStorageTest, PauseSubscriptionCommitsAndOutlivesTheStorageSafely) {
    std::vector<PauseHandler> handlers;
    // Stands in for the source of pause events by keeping the handler. The empty detach leaves the
    // storage no way to unsubscribe, which is what lets the test call the handler after the
    // storage has gone.
    TypedJsonStorageCore::SetPauseSubscriber([&](PauseHandler handler) -> PauseDetach {
        handlers.push_back(std::move(handler));
        return {};
    });
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend& calls = *backend;
    auto storage = std::make_unique<TypedJsonStorage<ProgressRecord>>(std::move(backend), GameConverters());
    // Creating the storage is enough to subscribe; no record has been touched yet.
    ASSERT_EQ(handlers.size(), 1u);
    // Puts one record into the cache, so that the pause has something to commit.
    storage->GetRef("k");
    calls.calls.clear();
    handlers[0]();
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"Set k", "Commit"}));
    // The backend dies with the storage, so calls is a dangling reference from here on and must
    // not be used.
    storage.reset();
    handlers[0]();  // the storage is gone: nothing happens, nothing dangles
}

TEST_F(TypedJsonStorageTest, FileBackendLaysOutFilesAndKeepsKeysInsideItsFolder) {
    const fs::path dataDir = m_dir.path() / "data";
    FilePersistentStorage files("saves", dataDir.string());
    engine::LogCapture log;
    files.Set("profile", "{}");
    const fs::path expected = dataDir / "saves" / "profile.json";
    // The text is on disk as soon as Set returns, without a Commit.
    EXPECT_EQ(ReadFile(expected), "{}");
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Saving file '" + expected.string() + "'..."), 1);
    files.Set("profile", "{\"v\":2}");
    EXPECT_EQ(files.Get("profile", "d"), "{\"v\":2}");
    // The player's data is the user's alone.
    EXPECT_EQ(fs::status(expected).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
    EXPECT_EQ(fs::status(dataDir).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
    EXPECT_EQ(files.Get("missing", "d"), "d");
    files.Erase("profile");
    EXPECT_FALSE(fs::exists(expected));
    files.Erase("profile");  // already gone

    // Sits exactly where "../../secret" leads from the saves folder once ".json" is added, so a
    // key that escaped would read "outside" or overwrite it.
    WriteFile(m_dir.path() / "secret.json", "outside");
    for (const char* key : {"../../secret", "/etc/passwd", "a/../../secret", "..", "", "a\\b"}) {
        SCOPED_TRACE(key);
        log.Clear();
        // Each call refuses in its own way: Get returns the default, Set throws and Erase simply
        // returns. All three log, hence at least three lines after each Clear.
        EXPECT_EQ(files.Get(key, "d"), "d");
        EXPECT_THROW(files.Set(key, "x"), std::invalid_argument);
        files.Erase(key);
        EXPECT_GE(log.Count(engine::LogLevel::Error, "refusing key"), 3);
    }
    EXPECT_EQ(ReadFile(m_dir.path() / "secret.json"), "outside");
}

TEST_F(TypedJsonStorageTest, TextAssetBackendReadsContentAndRefusesWrites) {
    const fs::path root = m_dir.path() / "resources";
    WriteFile(root / "Levels" / "first.json", R"({"extraPopulation":12})");
    WriteFile(root / "Levels" / "notes.txt", "plain text");
    WriteFile(root / "Levels" / "picture.png", "\x89PNG");
    WriteFile(m_dir.path() / "outside.txt", "outside");
    TextAssetPersistentStorage assets("Levels", root.string());
    engine::LogCapture log;

    EXPECT_EQ(assets.Get("first", "d"), R"({"extraPopulation":12})");
    EXPECT_EQ(assets.Get("notes", "d"), "plain text");
    // A missing asset gives an empty string and ignores the caller's default, unlike the file
    // backend, and it logs nothing.
    EXPECT_EQ(assets.Get("missing", "a default"), "");
    EXPECT_TRUE(log.Lines().empty());
    // A file that exists but is not text also reads as empty, but this time with an error in the
    // log.
    EXPECT_EQ(assets.Get("picture", "d"), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Trying to read non-text assets!"), 1);
    // From the Levels folder this key would lead to outside.txt, two levels up.
    EXPECT_EQ(assets.Get("../../outside", "d"), "");

    log.Clear();
    assets.Set("first", "{}");
    assets.Erase("first");
    EXPECT_EQ(log.Count("Saving to text assets is not supported!"), 1);
    EXPECT_EQ(log.Count("Erasing text assets is not supported!"), 1);
    // The refused Set and Erase have left the file as it was.
    EXPECT_EQ(assets.Get("first", ""), R"({"extraPopulation":12})");

    TypedJsonStorage<ProgressRecord> storage(
        std::make_unique<TextAssetPersistentStorage>("Levels", root.string()), GameConverters());
    EXPECT_TRUE(storage.Exists("first"));
    EXPECT_EQ(storage.GetRef("first").extraPopulation, 12);
    // The backend answers a missing key with an empty text, so the storage has to treat empty text
    // as absent.
    EXPECT_FALSE(storage.Exists("missing"));
}

}  // namespace
}  // namespace Game::Tests
