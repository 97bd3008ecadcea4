/*
 * Turns a map of preferences into one JSON text and back, and stores it through three slot
 * functions. Open reads the text and fills the map; a Commit encodes the full map again and
 * replaces the text. A text that Decode refuses goes through MoveAside to a free name, after which
 * the store counts as open and empty. Strings are checked for UTF-8 before they enter the JSON,
 * because the library throws when it writes one that is not.
 */
#include "engine/platform/DocumentPreferencesBackend.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// Decode refuses any other number, so a change here makes existing documents unreadable and sends
// them aside.
constexpr int kFormat = 1;
// Each value is [type, value]; text that is not UTF-8 is kept as hex so no byte is lost.
enum class StoredType : int { String = 0, Int = 1, Float = 2, Bytes = 3 };

// Walks the text one code point at a time: the lead byte gives the count of following bytes and
// the top bits, and each following byte adds six more. The bytes C3 A9 give 3, then 3 * 64 + 41 =
// 233. Empty text passes.
bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        // A sequence cut off by the end of the text fails here, before the loop below could read
        // past it.
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) return false;
        uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8 either.
        static constexpr uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, under the two-byte minimum of 0x80, and so fails as overlong.
        if (code < kMinimum[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

std::string ToHex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

// Reads what ToHex writes, so capital digits and an odd length are refused. On a bad digit out may
// already hold the bytes before it.
bool FromHex(std::string_view hex, std::string& out) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

json EncodeValue(const PreferenceValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (IsUtf8(*text)) return json::array({static_cast<int>(StoredType::String), *text});
        return json::array({static_cast<int>(StoredType::Bytes), ToHex(*text)});
    }
    if (const auto* number = std::get_if<int32_t>(&value))
        return json::array({static_cast<int>(StoredType::Int), *number});
    // JSON has no NaN or infinities: those go as text.
    const float f = std::get<float>(value);
    if (std::isnan(f)) return json::array({static_cast<int>(StoredType::Float), "nan"});
    if (std::isinf(f)) return json::array({static_cast<int>(StoredType::Float), f > 0 ? "inf" : "-inf"});
    // The float is widened to a double and written with enough digits to come back as the same
    // float.
    return json::array({static_cast<int>(StoredType::Float), f});
}

// Sets out only on success. The type number picks the reading and the value has to match it: [1,
// 5] gives an int, [1, "5"] fails.
bool DecodeValue(const json& item, PreferenceValue& out) {
    if (!item.is_array() || item.size() != 2 || !item[0].is_number_integer()) return false;
    const json& v = item[1];
    switch (static_cast<StoredType>(item[0].get<int>())) {
        case StoredType::String:
            if (!v.is_string()) return false;
            out = v.get<std::string>();
            return true;
        case StoredType::Bytes: {
            std::string bytes;
            if (!v.is_string() || !FromHex(v.get_ref<const std::string&>(), bytes)) return false;
            out = std::move(bytes);
            return true;
        }
        case StoredType::Int: {
            if (!v.is_number_integer()) return false;
            // Read wide first, so that 3000000000 is refused and does not wrap.
            const auto n = v.get<int64_t>();
            if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
                return false;
            out = static_cast<int32_t>(n);
            return true;
        }
        case StoredType::Float:
            if (v.is_number()) {
                out = v.get<float>();
                return true;
            }
            if (v == "nan")
                out = std::numeric_limits<float>::quiet_NaN();
            else if (v == "inf")
                out = std::numeric_limits<float>::infinity();
            else if (v == "-inf")
                out = -std::numeric_limits<float>::infinity();
            else
                return false;
            return true;
        default:
            return false;
    }
}

}  // namespace

DocumentPreferencesBackend::DocumentPreferencesBackend(std::string name, Slots slots)
    : m_name(std::move(name)), m_slots(std::move(slots)) {}

std::string DocumentPreferencesBackend::Encode(const PreferenceMap& values) {
    json object = json::object();
    for (const auto& [key, value] : values) {
        // Keys are looked up byte for byte; a key that is not UTF-8 would not survive as JSON text.
        if (!IsUtf8(key)) {
            Log::Warning("Preferences: key '" + ToHex(key) + "' (hex) is not UTF-8 text; not saved");
            continue;
        }
        object[key] = EncodeValue(value);
    }
    // An int 5 under the key "coins" gives {"format":1,"values":{"coins":[1,5]}}.
    return json{{"format", kFormat}, {"values", std::move(object)}}.dump();
}

bool DocumentPreferencesBackend::Decode(std::string_view text, PreferenceMap& values, std::string& error) {
    values.clear();
    // With false as the last argument a syntax error gives a discarded value and no exception.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = "not a JSON object";
        return false;
    }
    const auto format = document.find("format");
    if (format == document.end() || *format != kFormat) {
        error = "unknown format";
        return false;
    }
    const auto stored = document.find("values");
    if (stored == document.end() || !stored->is_object()) {
        error = "no values";
        return false;
    }
    for (const auto& [key, item] : stored->items()) {
        PreferenceValue value;
        if (!DecodeValue(item, value)) {
            // One bad entry costs that entry only.
            Log::Warning("Preferences: skipping key '" + key + "' of unknown type");
            continue;
        }
        values.emplace(key, std::move(value));
    }
    return true;
}

// Tries the suffix .corrupt, then .corrupt.1, .corrupt.2 and so on until a name is free. The
// original is removed last, so a failed write leaves it where it was; for a moment the storage
// needs room for both.
void DocumentPreferencesBackend::MoveAside(const std::string& text) {
    std::string target = m_name + ".corrupt";
    std::string error;
    // Never over an earlier broken copy: it is the player's data too.
    for (int n = 1; m_slots.read(target, error).has_value(); ++n)
        target = m_name + ".corrupt." + std::to_string(n);
    if (!m_slots.write(target, text, error)) {
        Log::Error("Preferences: cannot move '" + m_name + "' aside: " + error);
        return;
    }
    m_slots.remove(m_name);
    Log::Error("Preferences: moved '" + m_name + "' to '" + target + "'");
}

// False means that the storage itself cannot be read. A missing or a broken document gives true
// and an empty map.
bool DocumentPreferencesBackend::Open(PreferenceMap& values) {
    values.clear();
    std::string error;
    const std::optional<std::string> text = m_slots.read(m_name, error);
    if (!text) {
        if (error.empty()) return true;  // nothing saved yet
        Log::Error("Preferences: cannot open '" + m_name + "': " + error + "; changes will not be saved");
        return false;
    }
    if (Decode(*text, values, error)) return true;
    Log::Error("Preferences: '" + m_name + "' is not a valid store (" + error + "); moving it aside");
    MoveAside(*text);
    values.clear();
    return true;
}

// Succeeds when the write does; a key that Encode leaves out gives a warning and no failure. The
// list of changes plays no part, because the text holds the whole store.
bool DocumentPreferencesBackend::Commit(const PreferenceMap& all, const PreferenceChanges&, bool,
                                        std::string& error) {
    return m_slots.write(m_name, Encode(all), error);
}

}  // namespace engine
