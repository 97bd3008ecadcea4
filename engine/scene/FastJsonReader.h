#pragma once
// A quick reader for the plain JSON our content is written in. It builds exactly the value
// nlohmann::json::parse builds (number kinds, float bits, the last of duplicate keys), or refuses:
// escapes other than the short ones, \u, bytes above 127, long or odd numbers, deep nesting and
// anything invalid are left to the library, so its results and errors stay the only ones.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace engine {

class FastJsonReader {
public:
    // Nesting deeper than this is refused (the reader recurses; the library does not).
    static constexpr int kMaxDepth = 256;

    // True with the document in out; false when the text is refused (out then holds a partial value).
    static bool Read(std::string_view text, nlohmann::json& out);
    // The one value that starts at text[at] (no space before it) into out: the index just past it,
    // or npos when refused.
    static size_t ReadValue(std::string_view text, size_t at, nlohmann::json& out);
    // Read, or the library's own parse when Read refuses: a discarded value when not JSON.
    static nlohmann::json Parse(std::string_view text);
};

}  // namespace engine
