/*
 * Checks how records turn into JSON text and back, comparing exact strings on the way out and
 * reading into objects that may already hold values on the way in. Leaf and Tree supply nesting,
 * maps, optionals and pointers, while the shared records add constructor defaults, computed values
 * and a member that cannot be converted. Records holding an ElusiveInt need its converter in the
 * settings, which WithElusive builds and a plain Write or Read lacks. The later tests call that
 * converter and ElusiveInt directly, so a failure there points below the serializer.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "TestRecords.h"
#include "game/persistence/ElusiveIntJsonConverter.h"
#include "game/persistence/RecordSerializer.h"
#include "game/persistence/StorageErrors.h"

namespace Game::Tests {
namespace {

struct Leaf {
    int32_t id = 0;
    std::optional<std::string> label;
    static void Describe(JsonFields<Leaf>& f) { f.Field("id", &Leaf::id).Field("label", &Leaf::label); }
};

struct Tree {
    std::vector<Leaf> leaves;
    std::map<std::string, std::vector<double>> series;
    std::shared_ptr<Tree> next;
    std::optional<Leaf> spare;
    std::vector<ElusiveInt> lives;
    int64_t big = 0;
    static void Describe(JsonFields<Tree>& f) {
        f.Field("leaves", &Tree::leaves)
            .Field("series", &Tree::series)
            .Field("next", &Tree::next)
            .Field("spare", &Tree::spare)
            .Field("lives", &Tree::lives)
            .Field("big", &Tree::big);
    }
};

JsonSettings WithElusive() {
    return JsonSettings({std::make_shared<ElusiveIntJsonConverter>()});
}

TEST(RecordSerializer, NestedContainersAndPointersRoundTrip) {
    Tree tree;
    tree.leaves = {Leaf{1, "one"}, Leaf{0, std::nullopt}};
    tree.series["a"] = {0.5, -1e300, 0.0};
    tree.next = std::make_shared<Tree>();
    // Both 64-bit limits are used because a detour through double would change them: INT64_MAX
    // would come out as 9223372036854775808.
    tree.next->big = INT64_MIN;
    tree.spare = Leaf{3, ""};
    tree.lives = {ElusiveInt(4), ElusiveInt()};
    tree.big = INT64_MAX;

    const std::string text = RecordSerializer::Write(tree, WithElusive());
    // Members that are zero or null get no key, so the second leaf becomes {} and the inner tree
    // has neither "next" nor "spare". Empty containers and the empty string are still written.
    // Zeros inside a list stay as well (0.0 in series, 0 in lives), since dropping one would shift
    // the items after it.
    EXPECT_EQ(text, R"({"leaves":[{"id":1,"label":"one"},{}],"series":{"a":[0.5,-1e+300,0.0]},)"
                    R"("next":{"leaves":[],"series":{},"lives":[],"big":-9223372036854775808},)"
                    R"("spare":{"id":3,"label":""},"lives":[4,0],"big":9223372036854775807})");

    Tree read;
    RecordSerializer::Read(text, read, WithElusive());
    // The fatal ASSERT forms guard the indexing and dereferencing below, which would be undefined
    // on a short list or a null pointer.
    ASSERT_EQ(read.leaves.size(), 2u);
    EXPECT_EQ(read.leaves[0].label, std::optional<std::string>("one"));
    EXPECT_FALSE(read.leaves[1].label.has_value());
    EXPECT_EQ(read.series.at("a"), (std::vector<double>{0.5, -1e300, 0.0}));
    ASSERT_TRUE(read.next);
    EXPECT_EQ(read.next->big, INT64_MIN);
    EXPECT_FALSE(read.next->next);
    EXPECT_EQ(read.spare->label, std::optional<std::string>(""));
    ASSERT_EQ(read.lives.size(), 2u);
    EXPECT_EQ(read.lives[0].Value(), 4);
    EXPECT_EQ(read.lives[1].Value(), 0);  // a null item is written as 0 and comes back as 0
    EXPECT_EQ(read.big, INT64_MAX);
}

TEST(RecordSerializer, SavedListsAndMapsReplaceTheConstructorsOnes) {
    ProgressRecord record;
    record.slotsProgress["old"] = SlotRecord{};
    // The record starts with "old" in the map and with the 7 its constructor puts into history.
    // Appending would give {7, 1, 2} and merging would keep "old", so both checks tell replacing
    // from adding.
    RecordSerializer::Read(R"({"history":[1,2],"slotsProgress":{"new":{}}})", record, WithElusive());
    EXPECT_EQ(record.history, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(record.slotsProgress.count("old"), 0u);
    EXPECT_EQ(record.slotsProgress.count("new"), 1u);
}

TEST(RecordSerializer, ComputedValuesAreWrittenWhenSetAndNeverRead) {
    SlotRecord built{1, 1, "farm"};
    EXPECT_EQ(RecordSerializer::Write(built),
              R"({"sequence":1,"powerLevel":1,"buildingId":"farm","isBuilt":true})");
    SlotRecord read;
    // The text claims isBuilt, yet sequence and powerLevel stay 0, so the method still answers
    // false. The key is passed over without an error.
    RecordSerializer::Read(R"({"isBuilt":true,"buildingId":"farm"})", read);
    EXPECT_FALSE(read.IsBuilt());
    EXPECT_EQ(read.buildingId, "farm");
}

TEST(RecordSerializer, ValueWithoutConverterIsAnErrorNotASilentGap) {
    UnsavableRecord record;
    EXPECT_THROW(RecordSerializer::Write(record), RecordJsonError);
    EXPECT_THROW(RecordSerializer::Read(R"({"opaque":1})", record), RecordJsonError);
    // The error belongs to the value, not to the record type: text that does not mention "opaque"
    // gives nothing to convert.
    EXPECT_NO_THROW(RecordSerializer::Read(R"({})", record));
    // gems is empty here and would be left out if the converter were registered, but the missing
    // converter is reported all the same.
    EXPECT_THROW(RecordSerializer::Write(ProgressRecord{} /* holds an ElusiveInt */), RecordJsonError);
}

TEST(RecordSerializer, FloatsUseTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // 0.1f must not come out with the extra digits of its double form, and 1/3 needs eight digits
    // to read back as the same float. Whole numbers keep ".0". The largest magnitudes check that
    // the shortened text does not round past the float range.
    for (Case c : {Case{0.1f, "0.1"}, Case{1.0f / 3.0f, "0.33333334"}, Case{16777216.0f, "16777216.0"},
                   Case{-2.5f, "-2.5"}, Case{std::numeric_limits<float>::max(), "3.4028235e+38"},
                   Case{-std::numeric_limits<float>::max(), "-3.4028235e+38"}}) {
        ProgressRecord record;
        record.moneyValue = c.value;
        const std::string text = RecordSerializer::Write(record, WithElusive());
        EXPECT_NE(text.find(std::string("\"moneyValue\":") + c.text), std::string::npos) << text;
        ProgressRecord read;
        RecordSerializer::Read(text, read, WithElusive());
        EXPECT_EQ(read.moneyValue, c.value);
    }
}

// The converter reads the token's text as a 32-bit integer; text that is not one keeps what is there.
TEST(ElusiveIntJsonConverter, ReadsIntegerTextAndKeepsTheValueOtherwise) {
    struct Case {
        const char* token;
        std::optional<int32_t> before;
        std::optional<int32_t> after;
    };
    // An empty before or after stands for an ElusiveInt without a value. "12.0" counts as an
    // integer and "1.5" does not; 2147483648 is one past INT32_MAX. Quoted digits are accepted,
    // even with spaces around them.
    const Case cases[] = {
        {"42", std::nullopt, 42},
        {"-2147483648", 5, INT32_MIN},
        {"\"17\"", std::nullopt, 17},
        {"\" -3 \"", 5, -3},
        {"12.0", std::nullopt, 12},
        {"1.5", 5, 5},
        {"1.5", std::nullopt, std::nullopt},
        {"2147483648", 5, 5},
        {"\"abc\"", std::nullopt, std::nullopt},
        {"true", 5, 5},
        {"[1]", 5, 5},
        {"{}", std::nullopt, std::nullopt},
    };
    ElusiveIntJsonConverter converter;
    for (const Case& c : cases) {
        ElusiveInt value = c.before ? ElusiveInt(*c.before) : ElusiveInt();
        converter.Read(nlohmann::json::parse(c.token), &value);
        EXPECT_EQ(value.HasValue(), c.after.has_value()) << c.token;
        if (c.after) {
            EXPECT_EQ(value.Value(), *c.after) << c.token;
        }
    }
    nlohmann::json out;
    ElusiveInt none;
    // out starts as JSON null, so comparing it with 0 shows that the converter wrote a number for
    // the empty value.
    converter.Write(&none, out);
    EXPECT_EQ(out, 0);
    ElusiveInt seven(7);
    converter.Write(&seven, out);
    EXPECT_EQ(out, 7);
}

TEST(ElusiveIntJsonConverter, NullMembersAreLeftOutAndKeepTheConstructorValue) {
    ProgressRecord record;
    // An empty value that is a member leaves no key at all, unlike an empty list item, which is
    // written as 0.
    EXPECT_EQ(RecordSerializer::Write(record, WithElusive()).find("gems"), std::string::npos);
    record.gems = ElusiveInt(-9);
    const std::string text = RecordSerializer::Write(record, WithElusive());
    EXPECT_NE(text.find(R"("gems":-9)"), std::string::npos);
    ProgressRecord read;
    RecordSerializer::Read(text, read, WithElusive());
    EXPECT_EQ(read.gems, ElusiveInt(-9));
    ProgressRecord nulled;
    nulled.gems = ElusiveInt(3);
    // An explicit null in the text acts like a missing key: the 3 set beforehand survives.
    RecordSerializer::Read(R"({"gems":null})", nulled, WithElusive());
    EXPECT_EQ(nulled.gems, ElusiveInt(3));
}

TEST(ElusiveInt, KeepsValuesAndTheirAbsence) {
    for (int32_t value : {0, 1, -1, INT32_MAX, INT32_MIN, 123456}) {
        ElusiveInt held(value);
        EXPECT_TRUE(held.HasValue());
        EXPECT_EQ(held.Value(), value);
        ElusiveInt copy = held;
        EXPECT_EQ(copy, held);
    }
    ElusiveInt value;
    EXPECT_FALSE(value.HasValue());
    EXPECT_EQ(value.Value(), 0);
    // Value() gives 0 both for a stored 0 and for no value, so only HasValue() and the comparison
    // can tell them apart.
    EXPECT_NE(value, ElusiveInt(0));
    value.Set(5);
    value.Clear();
    EXPECT_FALSE(value.HasValue());
}

}  // namespace
}  // namespace Game::Tests
