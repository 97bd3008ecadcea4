/*
 * Runs DefaultJsonStorage over a preference store on a real file in a temporary directory and
 * checks the exact text, hash and backup it leaves there. GetRef loads or creates the cached
 * record, the test changes it through the reference, and Commit or CommitEverything turns it into
 * JSON and flushes the store. Restart then drops the cache and reopens the file, so a value read
 * afterwards must have come from disk. Tests that plant text with SetString call Save before
 * Restart, because the new store sees only what the file holds. Later groups cover damaged text,
 * the pause hook, filling of empty references and transactions.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "TestRecords.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "game/persistence/ElusiveIntJsonConverter.h"
#include "game/persistence/RecordHash.h"
#include "game/persistence/RecordSerializer.h"
#include "game/persistence/StorageErrors.h"
#include "game/persistence/StorageTransaction.h"

namespace Game::Tests {
namespace {

// The keys are written out rather than built with DataKey, HashKey and BackupKey, so a changed
// suffix fails these tests. Records already saved under the old suffix would no longer be found
// after such a change.
const std::string kProgressKey = "Game.Tests.ProgressRecord_storage_$^";
const std::string kSecuredKey = "Game.Tests.SecuredRecord_storage_$^";
const std::string kBackupKey = "Game.Tests.ProgressRecord_storage_$^_backup";
const std::string kSecuredHashKey = "Game.Tests.SecuredRecord_storage_$^_!#$^&*()_hash";

// Gives a test its own directory, store and storage, so saved text cannot leak from one test to
// another. Log echo is a static switch shared by the process, which is why TearDown turns it back
// on.
class DefaultJsonStorageTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }

    std::string DbPath() const { return m_dir.File("prefs.db"); }
    // A new process: a store and a storage on the same file.
    void Restart() {
        // The storage works on *m_prefs, so it has to go before that store is replaced. Nothing is
        // committed here: changes that were only cached, and store values that were not flushed,
        // are lost, as they would be in a killed process.
        m_storage.reset();
        m_prefs = std::make_unique<engine::Preferences>(DbPath());
        m_storage = std::make_unique<DefaultJsonStorage>(GameConverters(), *m_prefs);
    }

    // The order of these members matters. The store's initialiser needs the directory for DbPath()
    // and the storage's needs the store; destruction runs the other way, so the file's user is
    // gone before the directory.
    TempDir m_dir;
    std::unique_ptr<engine::Preferences> m_prefs = std::make_unique<engine::Preferences>(DbPath());
    std::unique_ptr<DefaultJsonStorage> m_storage =
        std::make_unique<DefaultJsonStorage>(GameConverters(), *m_prefs);
};

TEST(DefaultJsonStorageKeys, AreTheFullNameAndFixedSuffixes) {
    // The hash and backup keys both extend the data key, so the three entries of one record differ
    // only in their ending.
    EXPECT_EQ(DefaultJsonStorage::DataKey("Game.PlayerProgress"), "Game.PlayerProgress_storage_$^");
    EXPECT_EQ(DefaultJsonStorage::HashKey("Game.PlayerProgress"),
              "Game.PlayerProgress_storage_$^_!#$^&*()_hash");
    EXPECT_EQ(DefaultJsonStorage::BackupKey("Game.PlayerProgress"), "Game.PlayerProgress_storage_$^_backup");
}

TEST_F(DefaultJsonStorageTest, FirstUseGivesOneFreshCachedRecordAndWritesNothing) {
    ProgressRecord& first = m_storage->GetRef<ProgressRecord>();
    // -1 comes from the record's constructor. The type's own default would be 0, and that
    // difference decides what is written and read back in the tests below.
    EXPECT_EQ(first.skinIndex, -1);
    // The same address means the second call returned the cached object, so a reference kept by a
    // caller sees later changes.
    EXPECT_EQ(&m_storage->GetRef<ProgressRecord>(), &first);
    // Changed in the cache only. Without a commit the value 5 does not survive the restart, and
    // the new record starts at 0 again.
    first.extraPopulation = 5;
    EXPECT_FALSE(m_prefs->HasKey(kProgressKey));
    Restart();
    EXPECT_EQ(m_storage->GetRef<ProgressRecord>().extraPopulation, 0);
}

TEST_F(DefaultJsonStorageTest, CommitWritesCompactTextWithoutDefaultsAndFlushes) {
    ProgressRecord& progress = m_storage->GetRef<ProgressRecord>();
    progress.moneyValue = 0.1f;
    progress.moneyValueIncomeUtcTimestampMs = 1767225600123;
    progress.slotsProgress["slot-1"] = SlotRecord{1, 2, "house"};
    progress.slotsProgress["slot-2"] = SlotRecord{};
    // An ElusiveInt that was given 0 differs from one never set: it is written as "gems":0, while
    // a plain integer holding 0 is left out.
    progress.gems = ElusiveInt(0);
    ASSERT_TRUE(m_storage->Commit<ProgressRecord>());

    // The omission rule compares with the type's default, not the constructor's. skinIndex -1 is
    // therefore written and extraPopulation 0 is not; slot-2 loses its zero numbers but keeps its
    // empty string, because an empty string is not null. The float 0.1f appears as 0.1, without
    // the extra digits a widening to double would show.
    EXPECT_EQ(
        m_prefs->GetString(kProgressKey),
        R"({"slotsProgress":{"slot-1":{"sequence":1,"powerLevel":2,"buildingId":"house","isBuilt":true},)"
        R"("slot-2":{"buildingId":""}},"moneyValue":0.1,"moneyValueIncomeUtcTimestampMs":1767225600123,)"
        R"("skinIndex":-1,"history":[7],"gems":0})");
    // Commit must have flushed by itself, since no Save is called between it and the reopened
    // file.
    Restart();
    const ProgressRecord& read = m_storage->GetRef<ProgressRecord>();
    EXPECT_EQ(read.moneyValue, 0.1f);
    EXPECT_EQ(read.moneyValueIncomeUtcTimestampMs, 1767225600123);
    EXPECT_EQ(read.slotsProgress.at("slot-1").buildingId, "house");
    EXPECT_TRUE(read.slotsProgress.at("slot-1").IsBuilt());
    // The entry survives although nearly all its members were omitted, because the map key itself
    // is always written.
    EXPECT_EQ(read.slotsProgress.count("slot-2"), 1u);
    EXPECT_TRUE(read.gems.HasValue());
    EXPECT_FALSE(read.nickname.has_value());
}

// A member holding its type's default is not written, so it reads back as the constructor's default.
TEST_F(DefaultJsonStorageTest, DefaultValuedMembersReadBackAsConstructorDefaults) {
    struct Case {
        int32_t skinIndexSet;
        int32_t skinIndexRead;
    };
    // Setting 0 omits the member, so the read keeps the constructor's -1; setting -1, 1 or 2
    // writes it and returns the same number. A real 0 therefore cannot survive a round trip for a
    // member whose constructor default is something else.
    for (Case c : {Case{0, -1}, Case{-1, -1}, Case{1, 1}, Case{2, 2}}) {
        m_storage->GetRef<ProgressRecord>().skinIndex = c.skinIndexSet;
        m_storage->GetRef<ProgressRecord>().history.clear();
        ASSERT_TRUE(m_storage->Commit<ProgressRecord>());
        // Both sides are booleans: the name must be missing from the text exactly when 0 was set.
        EXPECT_EQ(m_prefs->GetString(kProgressKey).find("skinIndex") == std::string::npos,
                  c.skinIndexSet == 0);
        Restart();
        EXPECT_EQ(m_storage->GetRef<ProgressRecord>().skinIndex, c.skinIndexRead) << c.skinIndexSet;
        // An empty list is not null: it is written and read back empty, not as the constructor's [7].
        EXPECT_TRUE(m_storage->GetRef<ProgressRecord>().history.empty());
    }
}

// Covers three refusals. Commit by type with nothing cached returns false and logs an error;
// Commit of an object throws, with one message when no record is cached and another when the
// cached record is a different object.
TEST_F(DefaultJsonStorageTest, CommitsThatCannotBeHonouredSayWhy) {
    engine::LogCapture log;
    EXPECT_FALSE(m_storage->Commit<ProgressRecord>());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Can't commit data 'ProgressRecord' because it's absent!"),
              1);
    EXPECT_FALSE(m_prefs->HasKey(kProgressKey));

    // Still nothing is cached here, because the failed Commit above did not create a record. That
    // is why the message says missing and not mismatching.
    ProgressRecord stranger;
    try {
        m_storage->Commit(stranger);
        ADD_FAILURE() << "committing an uncached record must fail";
    } catch (const InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "trying to commit a missing data (ProgressRecord)");
    }

    ProgressRecord& cached = m_storage->GetRef<ProgressRecord>();
    cached.extraPopulation = 3;
    // The copy has equal contents but another address. Commit compares identity, so a caller must
    // keep the reference from GetRef and not a copy of the record.
    ProgressRecord copy = cached;
    try {
        m_storage->Commit(copy);
        ADD_FAILURE() << "committing an equal copy must fail";
    } catch (const InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "trying to commit mismatching data (ProgressRecord)");
    }
    // The refused commits left the store untouched; only the commit of the cached object below
    // creates the key.
    EXPECT_FALSE(m_prefs->HasKey(kProgressKey));
    EXPECT_TRUE(m_storage->Commit(cached));
    EXPECT_TRUE(m_prefs->HasKey(kProgressKey));
}

TEST_F(DefaultJsonStorageTest, OverrideReplacesTheCacheWithoutWriting) {
    m_storage->GetRef<ProgressRecord>().extraPopulation = 1;
    ASSERT_TRUE(m_storage->Commit<ProgressRecord>());
    const std::string oldText = m_prefs->GetString(kProgressKey);

    try {
        m_storage->Override<ProgressRecord>(nullptr);
        ADD_FAILURE() << "a null record must be refused";
    } catch (const ArgumentNullError& error) {
        EXPECT_EQ(error.Parameter(), "newData");
    }
    auto replacement = std::make_shared<ProgressRecord>();
    replacement->extraPopulation = 2;
    m_storage->Override(replacement);
    // The cache takes over the very object passed in, not a copy, so the caller's pointer and
    // GetRef reach the same record.
    EXPECT_EQ(&m_storage->GetRef<ProgressRecord>(), replacement.get());
    EXPECT_EQ(m_prefs->GetString(kProgressKey), oldText);

    Restart();  // killed before any pause: the old text stays
    EXPECT_EQ(m_storage->GetRef<ProgressRecord>().extraPopulation, 1);

    // The replacement outlives the storage destroyed by Restart because the test shares its
    // ownership. Overriding again and then committing everything is what finally turns the saved 1
    // into 2.
    m_storage->Override(replacement);
    engine::LogCapture log;
    ASSERT_TRUE(m_storage->CommitEverything());
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Saving all storage data on disk..."), 1);
    Restart();
    EXPECT_EQ(m_storage->GetRef<ProgressRecord>().extraPopulation, 2);
}

// Erase works on one record type: the text and cached object of SecuredRecord go, while
// ProgressRecord keeps its 4. The old hash stays until the next commit overwrites it.
TEST_F(DefaultJsonStorageTest, EraseDropsTextAndCacheButLeavesTheHash) {
    m_storage->GetRef<SecuredRecord>().coins = 10;
    m_storage->GetRef<ProgressRecord>().extraPopulation = 4;
    ASSERT_TRUE(m_storage->CommitEverything());
    const std::string hash = m_prefs->GetString(kSecuredHashKey);

    m_storage->Erase<SecuredRecord>();
    EXPECT_FALSE(m_prefs->HasKey(kSecuredKey));
    EXPECT_EQ(m_prefs->GetString(kSecuredHashKey), hash);
    // GetRef after Erase builds a fresh record, so coins is back at 0 and not the 10 committed
    // before.
    EXPECT_EQ(m_storage->GetRef<SecuredRecord>().coins, 0);
    EXPECT_EQ(m_storage->GetRef<ProgressRecord>().extraPopulation, 4);

    m_storage->GetRef<SecuredRecord>().coins = 11;
    ASSERT_TRUE(m_storage->Commit<SecuredRecord>());
    EXPECT_NE(m_prefs->GetString(kSecuredHashKey), hash);
    // The hash covers the stored text exactly as written, so any change in how the record is
    // serialised changes the hash as well.
    EXPECT_EQ(m_prefs->GetString(kSecuredHashKey), RecordHash::Sha1Base64(m_prefs->GetString(kSecuredKey)));
}

TEST(RecordHash, IsBase64OfSha1) {
    // A SHA-1 digest has 20 bytes, which Base64 turns into 28 characters, the last being one '='
    // of padding.
    EXPECT_EQ(RecordHash::Sha1Base64("abc"), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
    EXPECT_EQ(RecordHash::Sha1Base64(""), "2jmj7l5rSw0yVb/vlWAYkK/YBwk=");
    // Past one block, at the padding's edge, and every byte value.
    EXPECT_EQ(RecordHash::Sha1Base64("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "hJg+RBw70m66rkqh+VEp5eVGcPE=");
    // 1000 bytes are 15 full blocks of 64 and 40 bytes over. The 56-byte text above needs a second
    // block, since 56 bytes plus the marker byte and the 8-byte length make 65.
    EXPECT_EQ(RecordHash::Sha1Base64(std::string(1000, 'a')), "KR6abGaZSUm1e6XmUDYemPw2sbo=");
    std::string bytes;
    // 3 times 256 gives 768 bytes, exactly 12 blocks, so the padding takes a block of its own. The
    // zero bytes inside also show that the length comes from the string and not from a terminator.
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    EXPECT_EQ(RecordHash::Sha1Base64(bytes), "rComTI7B9CMqQIVOgjm8Oml6sdI=");
}

// A failed hash check does not reject the text: the record is loaded with the values found and is
// told of the breach, which it counts in breaches.
TEST_F(DefaultJsonStorageTest, SecuredRecordReportsTamperedOrUnhashedText) {
    m_storage->GetRef<SecuredRecord>().coins = 100;
    ASSERT_TRUE(m_storage->Commit<SecuredRecord>());
    EXPECT_EQ(m_prefs->GetString(kSecuredKey), R"({"coins":100})");
    EXPECT_EQ(m_prefs->GetString(kSecuredHashKey), RecordHash::Sha1Base64(R"({"coins":100})"));

    struct Case {
        const char* name;
        void (*tamper)(engine::Preferences&);
        int coins;
        int breaches;
    };
    // The cases build on each other, because the store is not cleared between them. The third
    // still has the altered 999999 from the second and only removes the hash. Breaches stays at 1
    // since the count belongs to the freshly loaded record and is not saved.
    const Case cases[] = {
        {"untouched", [](engine::Preferences&) {}, 100, 0},
        {"altered text", [](engine::Preferences& p) { p.SetString(kSecuredKey, R"({"coins":999999})"); },
         999999, 1},
        {"missing hash", [](engine::Preferences& p) { p.DeleteKey(kSecuredHashKey); }, 999999, 1},
    };
    for (const Case& c : cases) {
        c.tamper(*m_prefs);
        ASSERT_TRUE(m_prefs->Save());
        Restart();
        const SecuredRecord& record = m_storage->GetRef<SecuredRecord>();
        EXPECT_EQ(record.coins, c.coins) << c.name;
        EXPECT_EQ(record.breaches, c.breaches) << c.name;
    }
}

// Text that is not a JSON object gives a fresh record; the text itself is kept under the backup key
// and the next commit writes the fresh record beside it.
TEST_F(DefaultJsonStorageTest, TextThatIsNotARecordGivesAFreshOneAndIsKeptAside) {
    // Some of these are valid JSON of the wrong kind, the others are broken. The cut-off object
    // gives nothing, not even its readable skinIndex 5; the zero byte sits raw inside a string;
    // the 100000 nested brackets must fail as an ordinary read error and not exhaust the stack.
    const std::string cases[] = {
        "not json",
        "{\"skinIndex\":5",
        "null",
        "[1,2,3]",
        "\"text\"",
        std::string("{\"nickname\":\"a") + '\0' + "b\"}",
        std::string(100000, '[') + std::string(100000, ']'),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        // Clears the backup left by the previous case, which could otherwise satisfy the checks
        // below.
        m_prefs->DeleteAll();
        m_prefs->SetString(kProgressKey, text);
        ASSERT_TRUE(m_prefs->Save());
        Restart();
        engine::LogCapture log;
        ProgressRecord& record = m_storage->GetRef<ProgressRecord>();
        EXPECT_EQ(record.skinIndex, -1);
        EXPECT_EQ(record.history, std::vector<int32_t>{7});
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "could not be read"), 1);
        EXPECT_EQ(log.Count(kBackupKey), 1) << "the line says where the text is kept";
        ASSERT_TRUE(m_storage->Commit(record));
        // The load put the backup into the store in memory, and the commit's flush carried it to
        // the file together with the fresh record. Reopening proves both arrived.
        Restart();
        EXPECT_EQ(m_prefs->GetString(kProgressKey), R"({"slotsProgress":{},"skinIndex":-1,"history":[7]})");
        EXPECT_EQ(m_prefs->GetString(kBackupKey), text) << "kept on disk with the first commit";
    }
}

// One bad value costs only itself: it keeps the constructor's default (a float beyond the largest
// one becomes the largest), one warning names it, every other field and entry is read.
TEST_F(DefaultJsonStorageTest, ABadValueKeepsItsDefaultAndEverythingElse) {
    // The members given here differ from their constructor defaults, so a value that falls back to
    // its default shows up in the comparison. Only the one a case damages may change.
    const std::string base =
        R"({"slotsProgress":{"A":{"sequence":1,"powerLevel":2,"buildingId":"farm"},)"
        R"("B":{"sequence":2,"powerLevel":3,"buildingId":"farm"}},"moneyInitialized":true,"moneyValue":500,)"
        R"("moneyValueIncomeUtcTimestampMs":1767225600123,"extraPopulation":4,"skinIndex":1,"history":[1,2],)"
        R"("nickname":"x","ratio":0.5})";
    // Returns a copy of the record, so the result stays valid when a later call restarts the
    // storage. The loaded original remains cached, and the commit in the loop below saves that
    // one.
    auto read = [&](const std::string& text) {
        m_prefs->DeleteAll();
        m_prefs->SetString(kProgressKey, text);
        EXPECT_TRUE(m_prefs->Save());
        Restart();
        return m_storage->GetRef<ProgressRecord>();
    };
    const ProgressRecord whole = read(base);

    // Replaces the first match only, so "powerLevel":2 and "sequence":1 hit slot A. If the text is
    // not in base, the check names it and replace then throws, so a case cannot pass by testing
    // undamaged text.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = base;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        std::string text;
        // A path joined with dots: the map key for a slot, as in slotsProgress.A.powerLevel, and
        // the zero-based index for a list, so history.1 is the second element.
        const char* field;  // named by the warning; empty: the text as a whole
        void (*expect)(ProgressRecord&);
    };
    // 1e39 is too large for a float but fits a double, while -1e400 fits neither; both are
    // clamped. An integer out of range is not clamped but keeps 0, and 18446744073709551616 is
    // 2^64, just past any 64-bit integer. The explicit length 16 keeps the leading zero byte in
    // the text that follows the record.
    const std::vector<Case> cases = {
        {replaced("\"moneyValue\":500", "\"moneyValue\":1e39"), "moneyValue",
         [](ProgressRecord& r) { r.moneyValue = std::numeric_limits<float>::max(); }},
        {replaced("\"moneyValue\":500", "\"moneyValue\":-1e400"), "moneyValue",
         [](ProgressRecord& r) { r.moneyValue = -std::numeric_limits<float>::max(); }},
        {replaced("1767225600123", "1e30"), "moneyValueIncomeUtcTimestampMs",
         [](ProgressRecord& r) { r.moneyValueIncomeUtcTimestampMs = 0; }},
        {replaced("1767225600123", "18446744073709551616"), "moneyValueIncomeUtcTimestampMs",
         [](ProgressRecord& r) { r.moneyValueIncomeUtcTimestampMs = 0; }},
        {replaced("\"powerLevel\":2", "\"powerLevel\":\"3\""), "slotsProgress.A.powerLevel",
         [](ProgressRecord& r) { r.slotsProgress["A"].powerLevel = 0; }},
        {replaced("\"sequence\":1", "\"sequence\":1.5"), "slotsProgress.A.sequence",
         [](ProgressRecord& r) { r.slotsProgress["A"].sequence = 0; }},
        {replaced(R"({"sequence":1,"powerLevel":2,"buildingId":"farm"})", "null"), "slotsProgress.A",
         [](ProgressRecord& r) { r.slotsProgress["A"] = SlotRecord{}; }},
        {replaced(R"({"sequence":1,"powerLevel":2,"buildingId":"farm"})", "[]"), "slotsProgress.A",
         [](ProgressRecord& r) { r.slotsProgress["A"] = SlotRecord{}; }},
        {replaced("\"skinIndex\":1", "\"skinIndex\":\"5\""), "skinIndex",
         [](ProgressRecord& r) { r.skinIndex = -1; }},
        {replaced("\"moneyInitialized\":true", "\"moneyInitialized\":1"), "moneyInitialized",
         [](ProgressRecord& r) { r.moneyInitialized = false; }},
        {replaced("[1,2]", "[1,\"2\"]"), "history.1",
         [](ProgressRecord& r) {
             // A bad element becomes 0 in its place, so later indexes do not shift. Only a value
             // that is no list at all brings back the constructor's [7].
             r.history = {1, 0};
         }},
        {replaced("[1,2]", "{\"a\":1}"), "history", [](ProgressRecord& r) { r.history = {7}; }},
        {replaced("\"nickname\":\"x\"", "\"nickname\":5"), "nickname",
         [](ProgressRecord& r) { r.nickname.reset(); }},
        {replaced("\"ratio\":0.5", "\"ratio\":1e999"), "ratio", [](ProgressRecord& r) { r.ratio = 0; }},
        {base + "garbage", "", [](ProgressRecord&) {}},
        {base + std::string("\0{\"skinIndex\":2}", 16), "", [](ProgressRecord&) {}},
        {base + "}", "", [](ProgressRecord&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        ProgressRecord record = read(c.text);
        ProgressRecord expected = whole;
        c.expect(expected);
        // Compares the written text, which covers all serialised members at once and needs no
        // equality operator on the records.
        EXPECT_EQ(RecordSerializer::Write(record, JsonSettings(GameConverters())),
                  RecordSerializer::Write(expected, JsonSettings(GameConverters())));
        const std::string named = *c.field ? std::string("field '") + c.field + "'" : "text after the record";
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, named), 1) << named;
        // Errors are kept for text that gives no record at all; a repaired record logs a warning
        // only.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        EXPECT_EQ(m_prefs->GetString(kBackupKey), c.text);

        ASSERT_TRUE(m_storage->Commit<ProgressRecord>());
        Restart();
        // The commit replaced the damaged text under the data key, so the backup is now the only
        // copy of the original. Loading the repaired text must not overwrite or drop it.
        EXPECT_EQ(m_prefs->GetString(kBackupKey), c.text)
            << "the original text stays beside the repaired one";
        log.Clear();
        EXPECT_EQ(
            RecordSerializer::Write(m_storage->GetRef<ProgressRecord>(), JsonSettings(GameConverters())),
            RecordSerializer::Write(expected, JsonSettings(GameConverters())));
        EXPECT_TRUE(log.Lines().empty()) << "the repaired record reads cleanly";
    }
}

TEST_F(DefaultJsonStorageTest, CleanTextLeavesNoBackupAndAKillBeforeACommitChangesNothing) {
    const std::string broken = R"({"skinIndex":"1","extraPopulation":3})";
    m_prefs->SetString(kProgressKey, R"({"skinIndex":1})");
    ASSERT_TRUE(m_prefs->Save());
    Restart();
    m_storage->GetRef<ProgressRecord>().extraPopulation = 2;
    ASSERT_TRUE(m_storage->Commit<ProgressRecord>());
    // A backup is made only when a load had to give something up. Writing one for good text would
    // replace an earlier original worth keeping.
    EXPECT_FALSE(m_prefs->HasKey(kBackupKey));

    m_prefs->SetString(kProgressKey, broken);
    ASSERT_TRUE(m_prefs->Save());
    Restart();
    // The quoted skinIndex is dropped, while extraPopulation beside it is still read. The repair
    // and its backup exist only in memory at this point.
    EXPECT_EQ(m_storage->GetRef<ProgressRecord>().extraPopulation, 3);
    Restart();  // killed before any commit: the store holds what it held
    EXPECT_EQ(m_prefs->GetString(kProgressKey), broken);
}

TEST_F(DefaultJsonStorageTest, ToleratedSavedTextKeepsDefaultsForWhatIsMissing) {
    struct Case {
        const char* text;
        int32_t skinIndex;
        int32_t extraPopulation;
    };
    // Null and a missing member both leave the constructor's value, and unknown members are
    // skipped however deep they are. 2.0 is accepted for an integer because it is whole, unlike
    // the 1.5 refused above.
    const Case cases[] = {
        {R"({})", -1, 0},
        {R"({"skinIndex":0})", -1,
         0},  // written by hand: a default value reads as absent, like a missing one
        {R"({"skinIndex":null,"extraPopulation":3})", -1, 3},
        {R"({"unknown":{"deep":[1,2]},"skinIndex":1})", 1, 0},
        {R"({"skinIndex":2.0,"extraPopulation":-2147483648})", 2, INT32_MIN},
        {R"( {"skinIndex":1} )", 1, 0},
    };
    for (const Case& c : cases) {
        m_prefs->SetString(kProgressKey, c.text);
        ASSERT_TRUE(m_prefs->Save());
        Restart();
        EXPECT_EQ(m_storage->GetRef<ProgressRecord>().skinIndex, c.skinIndex) << c.text;
        EXPECT_EQ(m_storage->GetRef<ProgressRecord>().extraPopulation, c.extraPopulation) << c.text;
    }
}

// CommitEverything lets the serialiser's exception through and does not flush. ProgressRecord's 9
// may already have been set in the store or not, depending on the order, but either way the file
// lacks it and the restart reads 0.
TEST_F(DefaultJsonStorageTest, SerialisationErrorStopsCommitEverythingBeforeTheFlush) {
    m_storage->GetRef<ProgressRecord>().extraPopulation = 9;
    m_storage->GetRef<UnsavableRecord>();
    EXPECT_THROW(m_storage->CommitEverything(), RecordJsonError);
    Restart();
    EXPECT_EQ(m_storage->GetRef<ProgressRecord>().extraPopulation, 0);
}

TEST_F(DefaultJsonStorageTest, PauseHookSavesEverythingUntilTheStorageGoes) {
    PauseHandler handler;
    bool detached = false;
    // The hook is called while the storage is constructed. It receives the function to run on a
    // pause and returns the one that ends the subscription.
    PauseHook hook = [&](PauseHandler h) -> PauseDetach {
        handler = std::move(h);
        return [&] { detached = true; };
    };
    auto storage = std::make_unique<DefaultJsonStorage>(GameConverters(), *m_prefs, hook);
    ASSERT_TRUE(handler);
    storage->GetRef<ProgressRecord>().extraPopulation = 6;
    // Stands for the pause itself. It has to write and flush, because the file is reopened next
    // without any commit by the test.
    handler();
    Restart();
    EXPECT_EQ(m_storage->GetRef<ProgressRecord>().extraPopulation, 6);
    EXPECT_FALSE(detached);
    // Destroying the storage calls the detach function; a handler still registered afterwards
    // would run on a storage that no longer exists.
    storage.reset();
    EXPECT_TRUE(detached);
}

// After creation or loading, empty strings, lists and the slot are filled with empty objects, so
// code using the record need not check them for null. An optional number stays unset, since there
// no value has a meaning of its own.
TEST_F(DefaultJsonStorageTest, NullInitialisedRecordGetsEveryEmptyReferenceFilled) {
    FilledRecord& fresh = m_storage->GetRef<FilledRecord>();
    EXPECT_EQ(fresh.created, 1);
    EXPECT_EQ(fresh.restored, 0);
    EXPECT_EQ(fresh.title, std::optional<std::string>(""));
    ASSERT_TRUE(fresh.slot);
    EXPECT_EQ(fresh.list, std::optional<std::vector<int32_t>>(std::vector<int32_t>{}));
    EXPECT_FALSE(fresh.maybeNumber.has_value());
    EXPECT_FALSE(fresh.child);                                 // would recurse without end
    EXPECT_EQ(fresh.cache(), std::optional<std::string>(""));  // private state too

    // The text has a title and a child, so those are kept and only the gaps are filled. A loaded
    // record counts as restored and not created: the two counters swap from 1 and 0 to 0 and 1.
    m_prefs->SetString("Game.Tests.FilledRecord_storage_$^", R"({"title":"kept","child":{"title":"inner"}})");
    ASSERT_TRUE(m_prefs->Save());
    Restart();
    FilledRecord& restored = m_storage->GetRef<FilledRecord>();
    EXPECT_EQ(restored.created, 0);
    EXPECT_EQ(restored.restored, 1);
    EXPECT_EQ(restored.title, std::optional<std::string>("kept"));
    ASSERT_TRUE(restored.child);
    // Set references are filled in depth.
    EXPECT_TRUE(restored.child->slot);
    EXPECT_EQ(restored.child->cache(), std::optional<std::string>(""));
}

// Commits inside a transaction reach the disk together when the outermost one ends, with the
// records as they are then; until then the file holds the last flush (what a kill would leave).
TEST_F(DefaultJsonStorageTest, ATransactionFlushesItsCommitsOnceAtItsEnd) {
    ProgressRecord& record = m_storage->GetRef<ProgressRecord>();
    record.moneyValue = 100;
    ASSERT_TRUE(m_storage->Commit<ProgressRecord>());
    const std::string before = m_prefs->GetString(kProgressKey);
    {
        // Ending is done by the destructor, so the inner braces decide when the flush happens. The
        // outer transaction must also end before Restart, which destroys the storage it points to.
        StorageTransaction purchase(m_storage.get());
        record.moneyValue = 40;
        // Commit reports true inside a transaction although nothing is on disk yet, so here
        // success does not mean the record would survive a kill.
        EXPECT_TRUE(m_storage->Commit<ProgressRecord>());
        {
            // Its end must not flush, since the outer transaction is still open. Otherwise a kill
            // could leave the money spent and the slot saved without the rest of the purchase.
            StorageTransaction inner(m_storage.get());
            record.slotsProgress["A"] = SlotRecord{1, 1, "farm"};
            EXPECT_TRUE(m_storage->Commit(record));
        }
        record.extraPopulation = 3;  // changed after the last commit inside: written too
        // A second store on the same file sees only flushed data, while m_prefs could also hold
        // values still in memory.
        engine::Preferences other(DbPath());
        EXPECT_EQ(other.GetString(kProgressKey), before) << "nothing flushed before the outermost end";
    }
    Restart();
    const ProgressRecord& read = m_storage->GetRef<ProgressRecord>();
    // The file went from 100 straight to the final state of 40, slot A built and extraPopulation
    // 3, with no step between visible on disk.
    EXPECT_EQ(read.moneyValue, 40);
    EXPECT_TRUE(read.slotsProgress.at("A").IsBuilt());
    EXPECT_EQ(read.extraPopulation, 3);
}

}  // namespace
}  // namespace Game::Tests
