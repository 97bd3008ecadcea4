// A big document read in pieces is the document a plain parse gives, and a text a plain parse
// refuses is refused too, however it is cut.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/LargeDocument.h"

namespace {

using engine::Json;
using engine::LargeDocument;

// {"objects": [...]} of about `bytes` bytes, with the awkward parts: brackets and escaped quotes
// inside strings, numbers last before a bracket, nested arrays, and other top-level members.
std::string BigScene(size_t bytes) {
    std::string objects;
    for (int i = 0; objects.size() < bytes; ++i) {
        if (i) objects += ",\n ";
        objects += "{\"id\": " + std::to_string(i) + ", \"name\": \"Obj [" + std::to_string(i) +
                   "] {\\\"quoted\\\"}, \\\\\", \"position\": [" + std::to_string(i * 0.5) + ", -1e-3, 7]," +
                   " \"components\": [{\"type\": \"MeshShape\", \"fields\": {\"m_primitives\": [{\"kind\": "
                   "\"box\"," +
                   " \"size\": [1, 2, 3]}]}}], \"active\": " + (i % 2 ? "true" : "false") + ", \"n\": null}";
    }
    return "{\"version\": 3, \"objects\": [" + objects + "], \"tail\": {\"a\": [1, 2]}, \"last\": 1.5}";
}

TEST(LargeDocumentTest, ABigSceneReadInPiecesIsThePlainParse) {
    for (const size_t bytes : {size_t{1000}, LargeDocument::kParallelBytes * 3}) {
        SCOPED_TRACE(bytes);
        const std::string text = BigScene(bytes);
        const Json plain = Json::parse(text);
        Json pieces = LargeDocument::Parse(text);
        ASSERT_FALSE(pieces.is_discarded());
        EXPECT_EQ(pieces, plain);
        LargeDocument::Release(pieces, text.size());
        EXPECT_TRUE(pieces.is_null());
    }
}

TEST(LargeDocumentTest, TextsAPlainParseRefusesAreRefused) {
    const std::string good = BigScene(LargeDocument::kParallelBytes * 2);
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Json::parse(c.text, nullptr, false).is_discarded()) << "the case itself";
        EXPECT_TRUE(LargeDocument::Parse(c.text).is_discarded());
    }
}

}  // namespace
