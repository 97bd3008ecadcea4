/*
 * Checks the saved key-value store on two back-ends: an SQLite file, and one JSON document in
 * named text slots. A typical test sets values in a Preferences, calls Save, lets the object go
 * and opens another on the same path or slots, so that what it reads comes from storage. The file
 * tests get a fresh temporary folder each; the document tests keep their slots in a MemorySlots,
 * which outlives the stores and can be told to fail. Other tests plant unreadable content first,
 * or kill a writing child process, and check what is left.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/DocumentPreferencesBackend.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

namespace fs = std::filesystem;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // The fixture does not make the nested folder, so a store opened on this path has to make it.
    std::string DbPath() const { return (m_dir / "nested" / "prefs.db").string(); }

    fs::path m_dir;
};

// Gives SQLite's own verdict on the file, "ok" when it is sound and otherwise the first problem
// found. The text stays "cannot open" when the file can't be opened or the check doesn't run.
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    // SQLite usually hands back a connection even when opening fails, so it is closed on both
    // paths; closing a null one does nothing.
    sqlite3_close(db);
    return verdict;
}

TEST_F(PreferencesTest, ValuesOfEachTypeSurviveSaveAndReopen) {
    const std::string longText(100000, 'x');
    // The length is given because a string built from the bare literal would end at the zero byte
    // and hold only "a".
    const std::string withNul("a\0b", 3);
    {
        engine::Preferences prefs(DbPath());
        prefs.SetString("text", "héllo wörld");
        prefs.SetString("empty", "");
        prefs.SetString("long", longText);
        prefs.SetString("nul", withNul);
        prefs.SetInt("min", std::numeric_limits<int32_t>::min());
        prefs.SetInt("max", std::numeric_limits<int32_t>::max());
        prefs.SetFloat("pi", 3.14159274f);
        prefs.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        // SQLite stores a NaN bound as a real number as NULL, so a NaN comes back only if the
        // store takes care of it.
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(prefs.Save());
    }
    engine::Preferences prefs(DbPath());
    EXPECT_EQ(prefs.GetString("text"), "héllo wörld");
    EXPECT_TRUE(prefs.HasKey("empty"));
    // A stored empty string is a value, not a missing key, so the default is not used.
    EXPECT_EQ(prefs.GetString("empty", "default"), "");
    EXPECT_EQ(prefs.GetString("long"), longText);
    EXPECT_EQ(prefs.GetString("nul"), withNul);
    EXPECT_EQ(prefs.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(prefs.GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(prefs.GetFloat("pi"), 3.14159274f);
    EXPECT_EQ(prefs.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(std::isnan(prefs.GetFloat("nan")));
}

TEST_F(PreferencesTest, UnflushedChangesAreVisibleAtOnceButLostWithoutSave) {
    {
        engine::Preferences prefs(DbPath());
        prefs.SetInt("kept", 1);
        ASSERT_TRUE(prefs.Save());
        prefs.SetInt("kept", 2);
        prefs.SetString("fresh", "value");
        // The last change to a key counts: set to 2, deleted and set to 3, it reads as 3 at once,
        // while the file still holds the 1 from the only Save.
        prefs.DeleteKey("kept");
        EXPECT_FALSE(prefs.HasKey("kept"));
        EXPECT_EQ(prefs.GetString("fresh"), "value");
        prefs.SetInt("kept", 3);
        EXPECT_EQ(prefs.GetInt("kept"), 3);
    }  // no Save: none of the above reaches the disk
    engine::Preferences prefs(DbPath());
    EXPECT_EQ(prefs.GetInt("kept"), 1);
    EXPECT_FALSE(prefs.HasKey("fresh"));
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAllAreFlushedLikeAnyChange) {
    {
        engine::Preferences prefs(DbPath());
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        prefs.SetInt("c", 3);
        ASSERT_TRUE(prefs.Save());
        prefs.DeleteKey("a");
        // Deleting a key that was never stored is no error, and the Save after it still succeeds.
        prefs.DeleteKey("never-there");
        ASSERT_TRUE(prefs.Save());
    }
    {
        engine::Preferences prefs(DbPath());
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_TRUE(prefs.HasKey("b"));
        // The keys are known only from the file here, so DeleteAll must hide stored values at
        // once, before it is saved.
        prefs.DeleteAll();
        EXPECT_FALSE(prefs.HasKey("b"));
        prefs.SetInt("after", 4);  // set after DeleteAll in the same flush survives it
        ASSERT_TRUE(prefs.Save());
    }
    {
        engine::Preferences prefs(DbPath());
        EXPECT_FALSE(prefs.HasKey("b"));
        EXPECT_FALSE(prefs.HasKey("c"));
        EXPECT_EQ(prefs.GetInt("after"), 4);
        // Deleting everything is a change of its own, with no other change in the same flush.
        prefs.DeleteAll();
        ASSERT_TRUE(prefs.Save());
    }
    engine::Preferences prefs(DbPath());
    EXPECT_FALSE(prefs.HasKey("after"));
}

// Values are not converted: the string "12" is not read as the number 12, nor an integer as a
// float. Nothing is saved, so this is about the values in memory.
TEST_F(PreferencesTest, ReadingAnotherTypeGivesTheDefault) {
    engine::Preferences prefs(DbPath());
    prefs.SetString("s", "12");
    prefs.SetInt("i", 12);
    prefs.SetFloat("f", 12.0f);
    EXPECT_EQ(prefs.GetInt("s", -1), -1);
    EXPECT_EQ(prefs.GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetString("i", "d"), "d");
    EXPECT_EQ(prefs.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetInt("f", -1), -1);
    EXPECT_EQ(prefs.GetString("missing", "d"), "d");
    // Setting another type replaces the value and its type.
    prefs.SetInt("s", 7);
    EXPECT_EQ(prefs.GetInt("s"), 7);
    EXPECT_EQ(prefs.GetString("s", "d"), "d");
}

TEST_F(PreferencesTest, KeysAndValuesWithSqlTextAreStoredLiterally) {
    // These keys would break a statement put together from text: quotes, a whole command, the LIKE
    // patterns % and _, a line break, the empty key and a parameter name. The values carry a
    // command of their own.
    const std::string keys[] = {
        "it's", "\"quoted\"", "x'); DROP TABLE preferences; --", "%", "_", "a\nb", "", "?1",
    };
    {
        engine::Preferences prefs(DbPath());
        for (const auto& key : keys) prefs.SetString(key, "v:" + key + "'; DELETE FROM preferences; --");
        prefs.SetInt("plain", 5);
        ASSERT_TRUE(prefs.Save());
        prefs.DeleteKey("%");  // a pattern character must not delete other keys
        ASSERT_TRUE(prefs.Save());
    }
    engine::Preferences prefs(DbPath());
    for (const auto& key : keys) {
        if (key == "%") {
            EXPECT_FALSE(prefs.HasKey(key));
            continue;
        }
        EXPECT_EQ(prefs.GetString(key), "v:" + key + "'; DELETE FROM preferences; --") << key;
    }
    EXPECT_EQ(prefs.GetInt("plain"), 5);
}

TEST_F(PreferencesTest, GarbageFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The file is planted before any store has opened, so its folder has to be made by hand.
    fs::create_directories(fs::path(DbPath()).parent_path());
    const std::string garbage = "this is not an SQLite database, just the player's bytes\x01\x02\x03";
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the store opens it.
    std::ofstream(DbPath(), std::ios::binary) << garbage;

    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    {
        engine::Preferences prefs(DbPath());
        EXPECT_FALSE(prefs.HasKey("anything"));
        prefs.SetInt("new", 1);
        EXPECT_TRUE(prefs.Save());
    }
    engine::Log::SetEchoToStderr(true);
    // The capture gets the errors although the echo to stderr was off. The message has to name the
    // file, so that the player's data can be found.
    EXPECT_GE(log.Count(engine::LogLevel::Error, DbPath()), 1);

    std::ifstream aside(DbPath() + ".corrupt", std::ios::binary);
    ASSERT_TRUE(aside.good());
    // Without the extra parentheres around the first argument this line would declare a function
    // instead of reading the file.
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, garbage);
    engine::Preferences prefs(DbPath());
    EXPECT_EQ(prefs.GetInt("new"), 1);
    EXPECT_EQ(IntegrityCheck(DbPath()), "ok");
}

TEST_F(PreferencesTest, SecondCorruptFileDoesNotOverwriteTheFirstCopy) {
    fs::create_directories(fs::path(DbPath()).parent_path());
    engine::Log::SetEchoToStderr(false);
    // The bad file is moved when the store opens, with no Save needed. Each turn puts garbage at
    // the same path, so the second copy finds the name ".corrupt" taken and gets ".corrupt.1".
    for (const char* garbage : {"first garbage bytes........", "second garbage bytes......."}) {
        std::ofstream(DbPath(), std::ios::binary | std::ios::trunc) << garbage;
        engine::Preferences prefs(DbPath());
    }
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(fs::exists(DbPath() + ".corrupt"));
    EXPECT_TRUE(fs::exists(DbPath() + ".corrupt.1"));
}

// A child writes batches (every key set to the batch number, then one Save) and reports each flushed
// batch through a pipe until it is killed. Whatever moment the kill hits, the file must hold one
// whole batch: the last reported one or the one being flushed.
TEST_F(PreferencesTest, KillDuringFlushLeavesOneWholeBatch) {
    // With many keys in a batch, a flush cut in half would show as keys that hold different
    // numbers.
    constexpr int kKeys = 50;
    for (int round = 0; round < 5; ++round) {
        const std::string path = (m_dir / ("round" + std::to_string(round)) / "prefs.db").string();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            engine::Log::SetEchoToStderr(false);
            engine::Preferences prefs(path);
            for (int32_t batch = 1; batch < 1000000; ++batch) {
                for (int k = 0; k < kKeys; ++k) prefs.SetInt("k" + std::to_string(k), batch);
                // The child leaves with _exit, so it runs neither the fixture's clean-up nor the
                // test runner's code, which belong to the parent. The codes 2 and 3 tell a failed
                // save from a failed report.
                if (!prefs.Save()) _exit(2);
                // The report goes out only after Save has returned true, so each number in the
                // pipe stands for a batch already committed. So few bytes go through a pipe in one
                // piece.
                if (write(fds[1], &batch, sizeof batch) != sizeof batch) _exit(3);
            }
            _exit(0);
        }
        // The parent must close its copy of the writing end, or the reading loop after the kill
        // would never see the end of the pipe and would wait for ever.
        close(fds[1]);
        // Let a varying number of batches through, then kill without warning.
        int32_t lastReported = 0;
        // The rounds let 3, 10, 17, 24 and 31 batches through.
        const int32_t killAfter = 3 + round * 7;
        while (lastReported < killAfter) {
            int32_t batch = 0;
            ASSERT_EQ(read(fds[0], &batch, sizeof batch), static_cast<ssize_t>(sizeof batch));
            lastReported = batch;
        }
        // A pause of 0 to 1200 microseconds moves the kill to different moments of the child's
        // loop.
        std::this_thread::sleep_for(std::chrono::microseconds(300 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << status;
        // The child may have reported more batches before it died. They are read out after
        // waitpid, when nothing more can be written, so that lastReported is the true last one.
        int32_t batch = 0;
        while (read(fds[0], &batch, sizeof batch) == static_cast<ssize_t>(sizeof batch)) lastReported = batch;
        close(fds[0]);

        engine::Preferences prefs(path);
        // A kill between the commit and the report leaves the file one batch ahead: with 10
        // reported last, 10 or 11 may be stored. The default of -1 makes a missing key fail the
        // check.
        const int32_t stored = prefs.GetInt("k0", -1);
        EXPECT_TRUE(stored == lastReported || stored == lastReported + 1)
            << "round " << round << ": stored " << stored << ", last reported " << lastReported;
        for (int k = 1; k < kKeys; ++k) ASSERT_EQ(prefs.GetInt("k" + std::to_string(k), -1), stored) << k;
        EXPECT_EQ(IntegrityCheck(path), "ok");
    }
}

// The browser's back-end keeps the store as one document in named text slots; here the slots are a
// map, and a failing write stands for a full or refused storage.
struct MemorySlots {
    // Plays the part of the storage: it stays when a store closes, so the next Open reads what the
    // last one wrote.
    std::map<std::string, std::string> texts;
    bool failWrites = false;
    bool failReads = false;

    // The functions hold a pointer to this object, so it must stay in place and outlive each store
    // opened on it.
    engine::DocumentPreferencesBackend::Slots Make() {
        return {[this](const std::string& name, std::string& error) -> std::optional<std::string> {
                    // Two outcomes give no text: a failed read also fills in error, while a slot
                    // that does not exist leaves it alone. The store has to tell them apart, since
                    // only the second means an empty store.
                    if (failReads) {
                        error = "storage is disabled";
                        return std::nullopt;
                    }
                    auto it = texts.find(name);
                    return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
                },
                [this](const std::string& name, const std::string& text, std::string& error) {
                    if (failWrites) {
                        error = "quota exceeded";
                        return false;
                    }
                    texts[name] = text;
                    return true;
                },
                [this](const std::string& name) { texts.erase(name); }};
    }
    // Each call builds a new store over the same slots, with its document in the slot "city".
    std::unique_ptr<engine::Preferences> Open() {
        return std::make_unique<engine::Preferences>(
            "city", std::make_unique<engine::DocumentPreferencesBackend>("city", Make()));
    }
};

TEST(DocumentPreferencesTest, EveryValueSurvivesACommitAndReopen) {
    const std::string withNul("a\0b", 3);
    // These eight bytes are not valid UTF-8, which JSON text requires, so the back-end must write
    // them in some other form and restore them exactly.
    const std::string notUtf8("\xff\xfe raw \xc3", 8);
    const std::string longText(200000, 'y');
    MemorySlots slots;
    {
        auto prefs = slots.Open();
        prefs->SetString("text", "héllo \"wörld\"\n");
        prefs->SetString("nul", withNul);
        prefs->SetString("bytes", notUtf8);
        prefs->SetString("long", longText);
        prefs->SetString("'; DROP TABLE x; --", "sql-looking key");
        prefs->SetInt("min", std::numeric_limits<int32_t>::min());
        prefs->SetInt("max", std::numeric_limits<int32_t>::max());
        prefs->SetFloat("pi", 3.14159f);
        prefs->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        // JSON has no number for infinity or NaN, so these too need a form of their own.
        prefs->SetFloat("inf", -std::numeric_limits<float>::infinity());
        // Set and deleted within one flush, this key must not turn up in the document.
        prefs->SetInt("gone", 1);
        prefs->DeleteKey("gone");
        ASSERT_TRUE(prefs->Save());
    }
    auto prefs = slots.Open();
    EXPECT_EQ(prefs->GetString("text"), "héllo \"wörld\"\n");
    EXPECT_EQ(prefs->GetString("nul"), withNul);
    EXPECT_EQ(prefs->GetString("bytes"), notUtf8);
    EXPECT_EQ(prefs->GetString("long"), longText);
    EXPECT_EQ(prefs->GetString("'; DROP TABLE x; --"), "sql-looking key");
    EXPECT_EQ(prefs->GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(prefs->GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_FLOAT_EQ(prefs->GetFloat("pi"), 3.14159f);
    EXPECT_TRUE(std::isnan(prefs->GetFloat("nan")));
    EXPECT_EQ(prefs->GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_FALSE(prefs->HasKey("gone"));
    EXPECT_EQ(prefs->GetString("pi", "d"), "d");  // another type gives the default
    EXPECT_EQ(slots.texts.size(), 1u);            // one document, nothing else
}

TEST(DocumentPreferencesTest, DeletingEveryValueAloneIsSaved) {
    MemorySlots slots;
    {
        auto prefs = slots.Open();
        prefs->SetInt("money", 10);
        prefs->SetString("name", "city");
        ASSERT_TRUE(prefs->Save());
        // The second Save has no new value to write, only the deletion. If that did not count as a
        // change, the old document would stay and both keys would come back.
        prefs->DeleteAll();
        ASSERT_TRUE(prefs->Save());
    }
    auto prefs = slots.Open();
    EXPECT_FALSE(prefs->HasKey("money"));
    EXPECT_FALSE(prefs->HasKey("name"));
}

TEST(DocumentPreferencesTest, FailedWriteKeepsTheLastDocumentAndRetriesLater) {
    MemorySlots slots;
    auto prefs = slots.Open();
    prefs->SetInt("money", 10);
    ASSERT_TRUE(prefs->Save());
    // A copy of the whole document, to show below that a failed write leaves it as it was, byte
    // for byte.
    const std::string saved = slots.texts.at("city");

    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    slots.failWrites = true;
    prefs->SetInt("money", 20);
    prefs->SetInt("slot", 1);
    EXPECT_FALSE(prefs->Save());
    engine::Log::SetEchoToStderr(true);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "quota exceeded"), 1);
    EXPECT_EQ(slots.texts.at("city"), saved);  // the older flush, whole
    EXPECT_EQ(prefs->GetInt("money"), 20);     // and the change still visible

    slots.failWrites = false;
    // Nothing is set again before this Save, so it passes only if the failed flush kept both
    // changes pending.
    EXPECT_TRUE(prefs->Save());
    auto reopened = slots.Open();
    EXPECT_EQ(reopened->GetInt("money"), 20);
    EXPECT_EQ(reopened->GetInt("slot"), 1);
}

TEST(DocumentPreferencesTest, UnreadableDocumentsAreMovedAsideAndTheStoreStartsEmpty) {
    // Each text fails in its own way: no JSON, JSON but not an object, a format number that is not
    // accepted, no values, a document cut off before its end, and bare zero bytes.
    const std::vector<std::string> broken = {"not json at all",
                                             "[1, 2, 3]",
                                             "{\"format\": 99, \"values\": {}}",
                                             "{\"format\": 1}",
                                             "{\"format\": 1, \"values\": {\"k\": [0, \"ok\"]",
                                             std::string("\0\0\0", 3)};
    MemorySlots slots;
    engine::Log::SetEchoToStderr(false);
    for (const std::string& text : broken) {
        slots.texts["city"] = text;
        engine::LogCapture log;
        auto prefs = slots.Open();
        // The cut-off text does contain an entry "k", but a document that doesn't parse as a whole
        // yields none of its entries.
        EXPECT_FALSE(prefs->HasKey("k")) << text;
        EXPECT_GE(log.Count(engine::LogLevel::Error, "not a valid store"), 1) << text;
        // The store must be usable straight after the move. The document saved here is replaced by
        // the next broken text at the top of the loop.
        prefs->SetInt("fresh", 1);
        EXPECT_TRUE(prefs->Save()) << text;
    }
    engine::Log::SetEchoToStderr(true);
    // Every broken text is kept, none over another.
    EXPECT_EQ(slots.texts.at("city.corrupt"), broken[0]);
    // Six texts make six copies: the first is "city.corrupt", the others "city.corrupt.1" to
    // "city.corrupt.5", so the number matches the index in broken.
    for (size_t i = 1; i < broken.size(); ++i)
        EXPECT_EQ(slots.texts.at("city.corrupt." + std::to_string(i)), broken[i]);
    EXPECT_EQ(slots.Open()->GetInt("fresh"), 1);
}

TEST(DocumentPreferencesTest, ABadEntryCostsOnlyThatEntry) {
    MemorySlots slots;
    // An entry is a type number and a value; 1 reads back as an integer and 2 as a float. The bad
    // ones have an unaccepted type, text in place of an integer, a number above the 32-bit limit
    // of 2147483647, and "zz", which is not hexadecimal.
    slots.texts["city"] = R"({"format":1,"values":{"good":[1,7],"badType":[9,1],"badInt":[1,"x"],)"
                          R"("huge":[1,99999999999],"hex":[3,"zz"],"f":[2,"nan"]}})";
    engine::Log::SetEchoToStderr(false);
    auto prefs = slots.Open();
    engine::Log::SetEchoToStderr(true);
    EXPECT_EQ(prefs->GetInt("good"), 7);
    // The default is 0, so a NaN here can only have come from the document.
    EXPECT_TRUE(std::isnan(prefs->GetFloat("f", 0)));
    for (const char* key : {"badType", "badInt", "huge", "hex"}) EXPECT_FALSE(prefs->HasKey(key)) << key;
    // The document as a whole was valid, so it stays in its slot and no copy is put aside.
    EXPECT_FALSE(slots.texts.count("city.corrupt"));
}

TEST(DocumentPreferencesTest, StorageThatCannotBeReadRunsFromMemory) {
    MemorySlots slots;
    // Encode builds the document directly, so the stored 5 is in place without a store having to
    // save it.
    slots.texts["city"] = engine::DocumentPreferencesBackend::Encode({{"money", int32_t{5}}});
    slots.failReads = true;
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    auto prefs = slots.Open();
    prefs->SetInt("money", 6);
    EXPECT_EQ(prefs->GetInt("money"), 6);
    // Writes would work here, as failWrites is off; the save is refused because the read failed.
    // Otherwise a document with 6 would replace one the store has never seen.
    EXPECT_FALSE(prefs->Save());
    engine::Log::SetEchoToStderr(true);
    EXPECT_GE(log.Count(engine::LogLevel::Error, "changes will not be saved"), 1);
    // What was stored stays as it was.
    slots.failReads = false;
    // A second store, opened now that reads work again, finds the 5 and not the 6 that lived only
    // in memory.
    EXPECT_EQ(slots.Open()->GetInt("money"), 5);
}

}  // namespace
