// A big document read in pieces is the document a plain parse gives, and a text a plain parse
// refuses is refused too, however it is cut.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/scene/LargeDocument.h"

namespace {

using engine::Json;
using engine::LargeDocument;

// {"objects": [...]} of about `bytes` bytes, with the awkward parts: brackets and escaped quotes
// inside strings, numbers last before a bracket, nested arrays, and other top-level members. With
// a line break before the first element, as our scenes are written, the array is read in runs.
std::string BigScene(size_t bytes, const std::string& lead = "\n ") {
    std::string objects;
    for (int i = 0; objects.size() < bytes; ++i) {
        if (i) objects += ",\n ";
        objects += "{\"id\": " + std::to_string(i) + ", \"name\": \"Obj [" + std::to_string(i) +
                   "] {\\\"quoted\\\"}, \\\\\", \"position\": [" + std::to_string(i * 0.5) + ", -1e-3, 7]," +
                   " \"components\": [{\"type\": \"MeshShape\", \"fields\": {\"m_primitives\": [{\"kind\": "
                   "\"box\"," +
                   " \"size\": [1, 2, 3]}]}}], \"active\": " + (i % 2 ? "true" : "false") + ", \"n\": null}";
    }
    return "{\"version\": 3, \"objects\": [" + lead + objects +
           "], \"tail\": {\"a\": [1, 2]}, \"last\": 1.5}";
}

TEST(LargeDocumentTest, ABigSceneReadInPiecesIsThePlainParse) {
    const bool cores = std::thread::hardware_concurrency() > 1;
    for (const std::string lead : {"\n ", ""}) {
        for (const size_t bytes : {size_t{1000}, LargeDocument::kParallelBytes * 3}) {
            SCOPED_TRACE(testing::Message() << bytes << " bytes, lead '" << lead << "'");
            const std::string text = BigScene(bytes, lead);
            const Json plain = Json::parse(text);
            size_t runs = 0;
            Json pieces = LargeDocument::Parse(text, &runs);
            ASSERT_FALSE(pieces.is_discarded());
            EXPECT_EQ(pieces, plain);
            const bool big = bytes >= LargeDocument::kParallelBytes && !lead.empty() && cores;
            if (big)
                EXPECT_GT(runs, 1u);
            else
                EXPECT_EQ(runs, 1u);
            LargeDocument::Release(pieces, text.size());
            EXPECT_TRUE(pieces.is_null());
        }
    }
}

// Places that look like the break between two elements but are not (inside an element, after the
// array), elements the quick reader leaves to the library, repeated and missing "objects": the
// result is the plain parse's however the runs fell.
TEST(LargeDocumentTest, AwkwardBigDocumentsReadAsThePlainParse) {
    const size_t bytes = LargeDocument::kParallelBytes * 2;
    std::string nested = "[\n  ";  // elements whose own lists break their lines as the array does
    for (int i = 0; nested.size() < bytes; ++i) {
        if (i) nested += ",\n  ";
        nested +=
            "{\"id\": " + std::to_string(i) + ", \"list\": [\n  {\"x\": 1},\n  {\"x\": [2, 3]},\n  {}]}";
    }
    nested += "]";
    std::string unusual = BigScene(bytes);
    unusual.insert(unusual.find("\"id\": 30,"),
                   "\"name\": \"caf\\u00e9 caf\xc3\xa9\", \"big\": 123456789012345678901234, ");
    const std::string small = BigScene(1000);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"elements that hold the same breaks", "{\"objects\": " + nested + "}"},
        {"the same breaks after the array",
         "{\"objects\": [\n  {\"a\": 1},\n  {\"b\": 2}], \"more\": " + nested + "}"},
        {"elements the quick reader refuses", unusual},
        {"objects twice", "{\"objects\": " + nested + ", \"objects\": [\n 1,\n 2]}"},
        {"objects twice, the later one big", "{\"objects\": [1], \"objects\": " + nested + "}"},
        {"no objects", "{\"other\": " + nested + "}"},
        {"objects not an array", "{\"objects\": {\"list\": " + nested + "}}"},
        {"an array at the top", nested},
        {"a small scene", small},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json plain = Json::parse(c.text, nullptr, false);
        ASSERT_FALSE(plain.is_discarded()) << "the case itself";
        EXPECT_EQ(LargeDocument::Parse(c.text), plain);
    }
}

TEST(LargeDocumentTest, TextsAPlainParseRefusesAreRefused) {
    for (const std::string lead : {"\n ", ""}) {
        SCOPED_TRACE(testing::Message() << "lead '" << lead << "'");
        const std::string good = BigScene(LargeDocument::kParallelBytes * 2, lead);
        const size_t cut = good.find("},\n {\"id\": 7,");
        ASSERT_NE(cut, std::string::npos);
        struct Case {
            const char* name;
            std::string text;
        };
        const Case cases[] = {
            {"a missing comma between objects", good.substr(0, cut + 1) + " " + good.substr(cut + 3)},
            {"a trailing comma in the array", good.substr(0, good.find("], \"tail\"")) + ",], \"tail\": 1}"},
            {"a broken object", good.substr(0, cut) + ", \"x\": }" + good.substr(cut + 1)},
            {"an unterminated string", good.substr(0, cut) + ", \"x\": \"open}" + good.substr(cut + 1)},
            {"text after the document", good + " x"},
            {"cut short", good.substr(0, good.size() - 40)},
            {"a line break inside a string, as between elements",
             good.substr(0, cut) + ", \"x\": \"a,\n {\"}" + good.substr(cut + 1)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(Json::parse(c.text, nullptr, false).is_discarded()) << "the case itself";
            EXPECT_TRUE(LargeDocument::Parse(c.text).is_discarded());
        }
    }
}

}  // namespace
