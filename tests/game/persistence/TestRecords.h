/*
 * Supplies the record types, converter list and temporary folder that the storage tests share. A
 * record names its saved members in a static Describe, which hands member pointers to JsonFields;
 * the order of those calls is the order of the keys in the expected texts. The interfaces a record
 * inherits, such as IDataSecured or IDataOnCreated, choose the storage behaviour it is there to
 * exercise. Changing a default value or a Describe list changes the exact strings the tests
 * compare.
 */
#pragma once
// Small records for the storage tests. ProgressRecord mirrors the shape of the player's progress.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/ElusiveInt.h"
#include "game/persistence/ElusiveIntJsonConverter.h"
#include "game/persistence/IStorageData.h"
#include "game/persistence/JsonFields.h"
#include "game/persistence/JsonSettings.h"

namespace Game::Tests {

// What start-up passes to the storages.
inline JsonConverters GameConverters() {
    return {std::make_shared<ElusiveIntJsonConverter>()};
}

struct SlotRecord {
    int32_t sequence = 0;
    int32_t powerLevel = 0;
    std::string buildingId;

    // All three parts are needed: {1, 1, "farm"} is built, while a record with only buildingId set
    // is not.
    bool IsBuilt() const { return powerLevel > 0 && sequence > 0 && !buildingId.empty(); }

    static void Describe(JsonFields<SlotRecord>& f) {
        // isBuilt is described by a method instead of a data member, so it can be written but has
        // no place to be read into.
        f.Field("sequence", &SlotRecord::sequence)
            .Field("powerLevel", &SlotRecord::powerLevel)
            .Field("buildingId", &SlotRecord::buildingId)
            .Computed("isBuilt", &SlotRecord::IsBuilt);
    }
};

struct ProgressRecord : IStorageData {
    static constexpr std::string_view FullName = "Game.Tests.ProgressRecord";

    std::map<std::string, SlotRecord> slotsProgress;
    bool moneyInitialized = false;
    float moneyValue = 0;
    int64_t moneyValueIncomeUtcTimestampMs = 0;
    int32_t extraPopulation = 0;
    // A default other than zero keeps this key in the text of a fresh record, where zero numbers
    // are left out.
    int32_t skinIndex = -1;
    // The braces make a list holding the single item 7, not seven zeros. Starting non-empty lets a
    // test see whether reading replaces the list or adds to it.
    std::vector<int32_t> history{7};
    std::optional<std::string> nickname;
    ElusiveInt gems;
    double ratio = 0;

    static void Describe(JsonFields<ProgressRecord>& f) {
        f.Field("slotsProgress", &ProgressRecord::slotsProgress)
            .Field("moneyInitialized", &ProgressRecord::moneyInitialized)
            .Field("moneyValue", &ProgressRecord::moneyValue)
            .Field("moneyValueIncomeUtcTimestampMs", &ProgressRecord::moneyValueIncomeUtcTimestampMs)
            .Field("extraPopulation", &ProgressRecord::extraPopulation)
            .Field("skinIndex", &ProgressRecord::skinIndex)
            .Field("history", &ProgressRecord::history)
            .Field("nickname", &ProgressRecord::nickname)
            .Field("gems", &ProgressRecord::gems)
            .Field("ratio", &ProgressRecord::ratio);
    }
};

// Counts the storage's calls; its references start null so filling them is visible.
struct FilledRecord : IStorageData, IDataNullInitialized, IDataOnCreated, IDataOnRestored {
    static constexpr std::string_view FullName = "Game.Tests.FilledRecord";

    std::optional<std::string> title;
    std::shared_ptr<SlotRecord> slot;
    std::optional<std::vector<int32_t>> list;
    std::optional<int32_t> maybeNumber;   // a nullable number is a value, never filled
    std::shared_ptr<FilledRecord> child;  // filling must not recurse forever
    int created = 0;
    int restored = 0;

    void OnCreatedInStorage() override { ++created; }
    void OnRestoredFromStorage() override { ++restored; }
    // Lets a test look at the private member and confirm that null filling left it alone.
    const std::optional<std::string>& cache() const { return m_cache; }

    static void Describe(JsonFields<FilledRecord>& f) {
        // Describe is a member of the record, which is why it may take the address of the private
        // m_cache.
        f.Field("title", &FilledRecord::title)
            .Field("slot", &FilledRecord::slot)
            .Field("list", &FilledRecord::list)
            .Field("maybeNumber", &FilledRecord::maybeNumber)
            .Field("child", &FilledRecord::child)
            .Private(&FilledRecord::m_cache);
    }

private:
    std::optional<std::string> m_cache;
};

// The interface alone makes TypedJsonStorage throw NotSupportedError when this record is restored
// or committed; its contents play no part.
struct SecuredRecord : IStorageData, IDataSecured {
    static constexpr std::string_view FullName = "Game.Tests.SecuredRecord";

    int32_t coins = 0;
    int breaches = 0;  // not saved

    void OnDataBreachDetected() override { ++breaches; }
    static void Describe(JsonFields<SecuredRecord>& f) { f.Field("coins", &SecuredRecord::coins); }
};

// A value type nobody registered a converter for: saving it must fail loudly.
struct Opaque {
    int32_t hidden = 0;
};

struct UnsavableRecord : IStorageData {
    static constexpr std::string_view FullName = "Game.Tests.UnsavableRecord";
    Opaque opaque;
    // Describing a member whose type has no converter still compiles. The failure comes at run
    // time, as a RecordJsonError once the field is written or found in the text.
    static void Describe(JsonFields<UnsavableRecord>& f) { f.Field("opaque", &UnsavableRecord::opaque); }
};

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so it needs this writable string and not
        // a literal. On failure m_path stays empty and the destructor removes nothing.
        std::string pattern = (std::filesystem::temp_directory_path() / "storage_test_XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing, which matters because
        // an exception leaving a destructor ends the program.
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }
    // Pass a relative name: joining an absolute path would discard the temporary folder.
    std::string File(std::string_view name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

}  // namespace Game::Tests
