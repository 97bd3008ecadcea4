// The quick reader gives exactly what the library's parse gives (kinds, float bits, repeated keys,
// refusals), and takes the fast way for the plain JSON our content is made of.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/FastJsonReader.h"
#include "engine/scene/LargeDocument.h"

namespace {

using engine::FastJsonReader;
using Json = nlohmann::json;

// Where a and b differ, "" when they are the same to the bit: == would call 1u and 1 equal, and
// 0.0 and -0.0.
std::string Difference(const Json& a, const Json& b, const std::string& at = "$") {
    if (a.type() != b.type()) return at + ": " + a.type_name() + " against " + b.type_name();
    switch (a.type()) {
        case Json::value_t::object: {
            if (a.size() != b.size())
                return at + ": " + std::to_string(a.size()) + " members against " + std::to_string(b.size());
            for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
                if (i.key() != j.key()) return at + ": key " + i.key() + " against " + j.key();
                std::string inner = Difference(*i, *j, at + "." + i.key());
                if (!inner.empty()) return inner;
            }
            return "";
        }
        case Json::value_t::array: {
            if (a.size() != b.size())
                return at + ": " + std::to_string(a.size()) + " elements against " + std::to_string(b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                std::string inner = Difference(a[i], b[i], at + "[" + std::to_string(i) + "]");
                if (!inner.empty()) return inner;
            }
            return "";
        }
        case Json::value_t::number_float: {
            const double x = a.get<double>(), y = b.get<double>();
            uint64_t xb = 0, yb = 0;
            std::memcpy(&xb, &x, sizeof x);
            std::memcpy(&yb, &y, sizeof y);
            return xb == yb ? "" : at + ": " + a.dump() + " against " + b.dump();
        }
        case Json::value_t::discarded:
            return "";  // a refusal, never equal to itself under ==
        default:
            return a == b ? "" : at + ": " + a.dump() + " against " + b.dump();
    }
}

// The library's parse and the reader's on one text; fast tells whether the reader took it itself.
void ExpectSameAsLibrary(const std::string& text, bool* fast = nullptr) {
    const Json library = Json::parse(text, nullptr, false);
    Json quick;
    const bool read = FastJsonReader::Read(text, quick);
    if (fast) *fast = read;
    if (read) {
        ASSERT_FALSE(library.is_discarded()) << "the reader took a text the library refuses";
        EXPECT_EQ(Difference(library, quick), "");
    }
    const Json parsed = FastJsonReader::Parse(text);
    EXPECT_EQ(Difference(library, parsed), "");
}

TEST(FastJsonReaderTest, TextsReadAsTheLibraryReadsThem) {
    struct Case {
        const char* text;
        bool fast;  // taken by the reader itself, not handed to the library
    };
    const Case cases[] = {
        // kinds of numbers: unsigned unless negative, a double once there is a point or exponent
        {"0", true},
        {"-0", true},
        {"-0.0", true},
        {"0e5", true},
        {"-0E-5", true},
        {"17", true},
        {"-17", true},
        {"18446744073709551615", false},  // 20 digits: left to the library, which keeps it unsigned
        {"18446744073709551616", false},  // past unsigned: the library makes it a double
        {"9999999999999999999", true},
        {"-999999999999999999", true},
        {"-9223372036854775808", false},
        {"-9223372036854775809", false},
        {"1.5", true},
        {"-2.25e3", true},
        {"0.1", true},
        {"123456789.123456789", true},  // too many digits for the exact path: strtod
        {"0.30000000000000004", true},
        {"9007199254740993", true},
        {"9007199254740993.0", true},
        {"1e22", true},
        {"1e23", true},
        {"4.9e-324", true},
        {"2.2250738585072011e-308", true},
        {"1e400", false},  // too big for a double: the library refuses it
        {"-1e-400", true},
        {"1.00000000000000000000000000001", true},
        {"1E+2", true},
        // invalid numbers
        {"01", false},
        {"-", false},
        {"1.", false},
        {".5", false},
        {"1e", false},
        {"1e+", false},
        {"+1", false},
        {"-a", false},
        {"1.5x", false},
        {"0x10", false},
        // strings
        {R"("")", true},
        {R"("plain text, [brackets] {braces}")", true},
        {R"("\" \\ \/ \b \f \n \r \t")", true},
        {R"("\u00e9")", false},
        {R"("\ud83d\ude00")", false},
        {R"("\ud83d")", false},
        {R"("\x")", false},
        {"\"caf\xc3\xa9\"", false},
        {"\"\xc3\x28\"", false},  // invalid UTF-8: the library refuses it
        {"\"\xed\xa0\x80\"", false},
        {"\"tab\there\"", false},
        {"\"del\x7f\"", true},
        {"\"open", false},
        {"\"ends in a backslash\\", false},
        // containers and literals
        {"[]", true},
        {"{}", true},
        {" \t\r\n[ 1 , [ ] , { } ,\"x\" ] \n", true},
        {R"({"b": 1, "a": [true, false, null], "c": {"d": -1.5}})", true},
        {R"({"k": 1, "k": "later"})", true},
        {R"({"k": {"x": 1}, "k": [2]})", true},
        {R"({"k": [1, 2], "j": 0, "k": {"deep": {"er": null}}})", true},
        {"[1,]", false},
        {"[,1]", false},
        {"{\"a\" 1}", false},
        {"{\"a\": 1,}", false},
        {"{a: 1}", false},
        {"{\"a\": 1} x", false},
        {"[1] [2]", false},
        {"tru", false},
        {"nul", false},
        {"truex", false},
        {"[true false]", false},
        {"", false},
        {"   ", false},
        {"\xef\xbb\xbf{}", false},  // a byte order mark: the library skips it
        {"\xef\xbb{}", false},
        {"/* comment */ {}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool fast = false;
        ExpectSameAsLibrary(c.text, &fast);
        EXPECT_EQ(fast, c.fast);
    }
    // Nesting: the reader goes as deep as its limit, and leaves deeper texts to the library.
    for (const int depth :
         {FastJsonReader::kMaxDepth, FastJsonReader::kMaxDepth + 1, 2 * FastJsonReader::kMaxDepth}) {
        SCOPED_TRACE(depth);
        bool fast = false;
        ExpectSameAsLibrary(std::string(depth, '[') + "1" + std::string(depth, ']'), &fast);
        EXPECT_EQ(fast, depth <= FastJsonReader::kMaxDepth);
        ExpectSameAsLibrary(std::string(depth, '[') + std::string(depth - 1, ']'));
    }
}

// Random documents written with random spacing, numbers of every shape and repeated keys, then
// each broken by one changed byte: the reader agrees with the library on all of them.
class RandomDocument {
public:
    explicit RandomDocument(uint32_t seed) : m_random(seed) {}

    std::string Make() {
        std::string text;
        Value(text, 0);
        return text;
    }

    // One byte of text changed, removed or put in.
    std::string Broken(std::string text) {
        static const char kBytes[] = "{}[],:\"\\ -+.eE019tfnu\x01\x7f\x80\xc3\xff";
        const size_t at = Pick(text.size());
        const char byte = kBytes[Pick(sizeof kBytes - 1)];
        switch (Pick(3)) {
            case 0:
                text[at] = byte;
                break;
            case 1:
                text.erase(at, 1);
                break;
            default:
                text.insert(at, 1, byte);
        }
        return text;
    }

private:
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }

    void Space(std::string& out) {
        static const char* const kSpaces[] = {"", "", "", " ", "\n  ", "\t", "\r\n"};
        out += kSpaces[Pick(7)];
    }

    void Digits(std::string& out, size_t count, bool leadingNonZero) {
        for (size_t i = 0; i < count; ++i)
            out += static_cast<char>('0' + (i == 0 && leadingNonZero ? 1 + Pick(9) : Pick(10)));
    }

    void Number(std::string& out) {
        char buffer[64];
        switch (Pick(6)) {
            case 0: {  // any finite double, shortest and longest forms
                double value = 0;
                do {
                    const uint64_t bits = std::uniform_int_distribution<uint64_t>()(m_random);
                    std::memcpy(&value, &bits, sizeof value);
                } while (!std::isfinite(value));
                std::snprintf(buffer, sizeof buffer, Pick(2) ? "%.17g" : "%g", value);
                out += buffer;
                return;
            }
            case 1:  // short decimals, as the content writes them
                std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(Pick(6)),
                              std::uniform_real_distribution<double>(-5000, 5000)(m_random));
                out += buffer;
                return;
            case 2:  // integers near the kinds' limits
                std::snprintf(buffer, sizeof buffer, "%" PRIu64,
                              std::uniform_int_distribution<uint64_t>()(m_random) >> Pick(64));
                out += (Pick(2) ? "-" : "");
                out += buffer;
                return;
            default: {  // digit strings of any length with a point and an exponent
                if (Pick(3) == 0) out += '-';
                const size_t whole = Pick(22);
                if (whole == 0)
                    out += '0';
                else
                    Digits(out, whole, true);
                if (Pick(2)) {
                    out += '.';
                    Digits(out, 1 + Pick(22), false);
                }
                if (Pick(2)) {
                    out += "eE"[Pick(2)];
                    out += (Pick(3) == 0 ? "-" : (Pick(2) ? "+" : ""));
                    Digits(out, 1 + Pick(3), false);
                }
            }
        }
    }

    void String(std::string& out) {
        static const char* const kPieces[] = {
            "a",   "Name", " ",   "[",   "}",   ",",   ":",       "\\\"", "\\\\",
            "\\/", "\\n",  "\\t", "\\b", "\\f", "\\r", "\\u0041", "\x7f", "longer piece of text"};
        out += '"';
        for (size_t n = Pick(6); n > 0; --n) out += kPieces[Pick(sizeof kPieces / sizeof *kPieces)];
        out += '"';
    }

    void Value(std::string& out, int depth) {
        const size_t kind = depth > 5 ? 2 + Pick(5) : Pick(7);
        switch (kind) {
            case 0: {
                out += '{';
                const size_t count = Pick(6);
                for (size_t i = 0; i < count; ++i) {
                    if (i) out += ',';
                    Space(out);
                    // A small set of keys, so that some repeat.
                    out += "\"k" + std::to_string(Pick(4)) + "\"";
                    Space(out);
                    out += ':';
                    Space(out);
                    Value(out, depth + 1);
                    Space(out);
                }
                out += '}';
                return;
            }
            case 1: {
                out += '[';
                const size_t count = Pick(7);
                for (size_t i = 0; i < count; ++i) {
                    if (i) out += ',';
                    Space(out);
                    Value(out, depth + 1);
                    Space(out);
                }
                out += ']';
                return;
            }
            case 2:
            case 3:
                Number(out);
                return;
            case 4:
                String(out);
                return;
            default: {
                static const char* const kWords[] = {"true", "false", "null"};
                out += kWords[Pick(3)];
            }
        }
    }

    std::mt19937_64 m_random;
};

TEST(FastJsonReaderTest, RandomDocumentsAndTheirBreakagesReadAsTheLibraryReadsThem) {
    RandomDocument random(20261225);
    int fast = 0, refusedValid = 0;
    const int kDocuments = 3000;
    for (int i = 0; i < kDocuments; ++i) {
        const std::string text = random.Make();
        SCOPED_TRACE(text);
        bool read = false;
        ExpectSameAsLibrary(text, &read);
        fast += read;
        if (!read && !Json::parse(text, nullptr, false).is_discarded()) ++refusedValid;
        ExpectSameAsLibrary(random.Broken(text));
        if (HasFailure()) return;
    }
    // The generator must give the fast path work, or the comparison above proves little.
    EXPECT_GT(fast, kDocuments / 2);
    EXPECT_GT(refusedValid, 0) << "no valid document went to the library";
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FastJsonReaderTest, ShippedContentReadsAsTheLibraryReadsIt) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CITY_CONTENT_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        const std::string text = ReadFile(entry.path());
        ExpectSameAsLibrary(text);
        EXPECT_EQ(Difference(Json::parse(text, nullptr, false), engine::LargeDocument::Parse(text)), "");
        ++files;
    }
    EXPECT_GT(files, 10);
    // The scene, the biggest of them, goes the fast way whole.
    bool fast = false;
    ExpectSameAsLibrary(ReadFile(std::filesystem::path(CITY_CONTENT_DIR) / "scenes" / "GameplayScene.json"),
                        &fast);
    EXPECT_TRUE(fast);
}

}  // namespace
