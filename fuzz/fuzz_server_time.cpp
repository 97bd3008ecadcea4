// Feeds arbitrary bytes to the reader of the time server's answer and checks it against a second,
// plainer reading: whole seconds as decimal digits within surrounding whitespace, from 1 up to the
// last second of the year 9999; nothing for anything else.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/time/ServerProtectedTime.h"

namespace {

std::optional<int64_t> Expected(std::string_view body) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!body.empty() && space(body.front())) body.remove_prefix(1);
    while (!body.empty() && space(body.back())) body.remove_suffix(1);
    if (body.empty()) return std::nullopt;
    for (char c : body)
        if (c < '0' || c > '9') return std::nullopt;
    while (body.size() > 1 && body.front() == '0') body.remove_prefix(1);
    // Compared as text first: no overflow for any number of digits.
    const std::string max = std::to_string(Game::ServerProtectedTime::kMaxServerSeconds);
    if (body.size() > max.size() || (body.size() == max.size() && body > max)) return std::nullopt;
    int64_t seconds = 0;
    for (char c : body) seconds = seconds * 10 + (c - '0');
    if (seconds <= 0) return std::nullopt;
    return seconds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (Game::ServerProtectedTime::ParseServerSeconds(body) != Expected(body)) __builtin_trap();
    return 0;
}
