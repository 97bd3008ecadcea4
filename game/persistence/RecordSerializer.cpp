#include "game/persistence/RecordSerializer.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/persistence/StorageErrors.h"

namespace Game {
namespace {

using nlohmann::json;
// Written members keep the order the record declares them in.
using nlohmann::ordered_json;

// Saved text is outside input: bound the nesting so neither the parser nor our walk can exhaust
// the stack. Real records are a few levels deep.
constexpr int kMaxDepth = 64;

// Halfway between the largest float and the next power of two: doubles below it round to a finite
// float. The shortest text of the largest float ("3.4028235e+38") reads as a double just above it.
const double kFloatOverflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);

[[noreturn]] void Fail(const std::string& message) {
    throw RecordJsonError(message);
}

std::string ReadableTypeName(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

// Shortest text that reads back as the same float, so 0.1f is saved as 0.1, not 0.100000001.
ordered_json FloatToJson(float value) {
    if (!std::isfinite(value)) return nullptr;
    // fmt gives the shortest round-trip text on every platform (not every C++ library has
    // std::to_chars for floats).
    char buffer[32];
    const auto written = fmt::format_to_n(buffer, sizeof buffer - 1, "{}", value);
    *written.out = '\0';
    return std::strtod(buffer, nullptr);
}

bool IsDefault(const ValueShape& shape, const void* value) {
    switch (shape.kind) {
        case ValueKind::Int32:
            return *static_cast<const int32_t*>(value) == 0;
        case ValueKind::Int64:
            return *static_cast<const int64_t*>(value) == 0;
        case ValueKind::Float:
            return *static_cast<const float*>(value) == 0.0f;
        case ValueKind::Double:
            return *static_cast<const double*>(value) == 0.0;
        case ValueKind::Bool:
            return !*static_cast<const bool*>(value);
        case ValueKind::Optional:
        case ValueKind::RecordPointer:
            return !shape.hasValue(value);
        default:
            return false;  // strings, lists, maps and records held by value are never null
    }
}

class Writer {
public:
    explicit Writer(const JsonSettings& settings) : m_settings(settings) {}

    ordered_json Object(const RecordShape& record, void* object, int depth) {
        if (depth > kMaxDepth) Fail("record nesting is too deep to save");
        ordered_json out = ordered_json::object();
        for (const FieldShape& field : record.fields) {
            if (!field.serialized) continue;
            if (field.compute) {
                field.compute(object, [&](const void* value) {
                    // Computed values are temporaries that are only read.
                    Member(out, field, const_cast<void*>(value), depth);
                });
            } else {
                Member(out, field, field.access(object), depth);
            }
        }
        return out;
    }

private:
    void Member(ordered_json& out, const FieldShape& field, void* value, int depth) {
        const JsonConverter* converter = m_settings.Find(field.shape->type);
        if (IsDefault(*field.shape, value) || (converter && converter->IsNull(value))) return;
        ordered_json written = Value(*field.shape, value, depth + 1);
        if (!written.is_null()) out[field.name] = std::move(written);
    }

    ordered_json Value(const ValueShape& shape, void* value, int depth) {
        if (depth > kMaxDepth) Fail("record nesting is too deep to save");
        if (const JsonConverter* converter = m_settings.Find(shape.type)) {
            json out;
            converter->Write(value, out);
            return ordered_json(out);
        }
        switch (shape.kind) {
            case ValueKind::Int32:
                return *static_cast<int32_t*>(value);
            case ValueKind::Int64:
                return *static_cast<int64_t*>(value);
            case ValueKind::Float:
                return FloatToJson(*static_cast<float*>(value));
            case ValueKind::Double: {
                double number = *static_cast<double*>(value);
                return std::isfinite(number) ? ordered_json(number) : ordered_json(nullptr);
            }
            case ValueKind::Bool:
                return *static_cast<bool*>(value);
            case ValueKind::String:
                return *static_cast<std::string*>(value);
            case ValueKind::Optional:
                return shape.hasValue(value) ? Value(*shape.element, shape.value(value), depth + 1)
                                             : ordered_json(nullptr);
            case ValueKind::RecordPointer:
                return shape.hasValue(value) ? Object(shape.record(), shape.value(value), depth + 1)
                                             : ordered_json(nullptr);
            case ValueKind::Record:
                return Object(shape.record(), value, depth + 1);
            case ValueKind::Vector: {
                ordered_json out = ordered_json::array();
                for (size_t i = 0, n = shape.size(value); i < n; ++i)
                    out.push_back(Value(*shape.element, shape.at(value, i), depth + 1));
                return out;
            }
            case ValueKind::Map: {
                struct Context {
                    Writer* writer;
                    const ValueShape* element;
                    ordered_json* out;
                    int depth;
                };
                ordered_json out = ordered_json::object();
                Context context{this, shape.element, &out, depth + 1};
                shape.forEach(value, &context, [](void* raw, const std::string& key, void* entry) {
                    auto* c = static_cast<Context*>(raw);
                    (*c->out)[key] = c->writer->Value(*c->element, entry, c->depth);
                });
                return out;
            }
            case ValueKind::Custom:
                break;
        }
        Fail("no JSON converter is registered for values of type " + ReadableTypeName(shape.typeName));
    }

    const JsonSettings& m_settings;
};

template <class Integer>
Integer ReadInteger(const json& token) {
    constexpr auto kMin = std::numeric_limits<Integer>::min();
    constexpr auto kMax = std::numeric_limits<Integer>::max();
    if (token.is_number_unsigned()) {
        auto value = token.get<uint64_t>();
        if (value <= static_cast<uint64_t>(kMax)) return static_cast<Integer>(value);
    } else if (token.is_number_integer()) {
        auto value = token.get<int64_t>();
        if (value >= kMin && value <= kMax) return static_cast<Integer>(value);
    } else if (token.is_number_float()) {
        // 5.0 is an integer written by another tool; 5.5 or 1e30 are not.
        double value = token.get<double>();
        if (std::isfinite(value) && std::trunc(value) == value && value >= static_cast<double>(kMin) &&
            value < -static_cast<double>(kMin))
            return static_cast<Integer>(value);
    } else {
        Fail("expected an integer, found " + std::string(token.type_name()));
    }
    Fail("integer out of range: " + token.dump());
}

double ReadNumber(const json& token) {
    if (!token.is_number()) Fail("expected a number, found " + std::string(token.type_name()));
    double value = token.get<double>();
    if (!std::isfinite(value)) Fail("number out of range");
    return value;
}

// The writer leaves such members out; reading them the same way keeps both directions consistent.
bool IsDefaultToken(const ValueShape& shape, const json& token) {
    switch (shape.kind) {
        case ValueKind::Int32:
        case ValueKind::Int64:
        case ValueKind::Float:
        case ValueKind::Double:
            return token.is_number() && token == 0;
        case ValueKind::Bool:
            return token.is_boolean() && !token.get<bool>();
        default:
            return false;
    }
}

class Reader {
public:
    // Without a report every bad value throws; with one, a bad value keeps what the record held
    // (the constructor's default, for a fresh record) and is noted under its path.
    Reader(const JsonSettings& settings, RecordReadReport* report, bool hugeNumbersCapped = false)
        : m_settings(settings), m_report(report), m_hugeNumbersCapped(hugeNumbersCapped) {}

    void Object(const json& token, const RecordShape& record, void* object, int depth) {
        if (depth > kMaxDepth) Fail("record nesting is too deep");
        if (!token.is_object()) Fail("expected an object, found " + std::string(token.type_name()));
        for (const FieldShape& field : record.fields) {
            if (!field.serialized || field.compute) continue;
            auto member = token.find(field.name);
            if (member == token.end() || member->is_null()) continue;
            void* target = field.access(object);
            Guarded(field.name, [&] {
                if (const JsonConverter* converter = m_settings.Find(field.shape->type)) {
                    converter->Read(*member, target);
                } else if (!IsDefaultToken(*field.shape, *member)) {
                    Value(*member, *field.shape, target, depth + 1);
                }
            });
        }
    }

private:
    // Runs one value's read under its path segment; a failure is either thrown or noted.
    template <class Read>
    void Guarded(const std::string& segment, Read&& read) {
        const size_t mark = m_path.size();
        if (!m_path.empty()) m_path += '.';
        m_path += segment;
        try {
            read();
        } catch (const RecordJsonError& error) {
            if (!m_report) throw;
            Note(error.what());
        } catch (const json::exception& error) {
            if (!m_report) throw RecordJsonError(error.what());
            Note(error.what());
        }
        m_path.resize(mark);
    }
    void Note(const std::string& why) {
        m_report->problems.push_back({m_path, why + "; the default is kept"});
    }
    void NoteKept(const std::string& why) { m_report->problems.push_back({m_path, why}); }

    void Value(const json& token, const ValueShape& shape, void* value, int depth) {
        if (depth > kMaxDepth) Fail("record nesting is too deep");
        if (const JsonConverter* converter = m_settings.Find(shape.type)) {
            converter->Read(token, value);
            return;
        }
        switch (shape.kind) {
            case ValueKind::Int32:
                *static_cast<int32_t*>(value) = ReadInteger<int32_t>(token);
                return;
            case ValueKind::Int64:
                *static_cast<int64_t*>(value) = ReadInteger<int64_t>(token);
                return;
            case ValueKind::Float: {
                if (!token.is_number()) Fail("expected a number, found " + std::string(token.type_name()));
                const double number = token.get<double>();
                if (!(std::fabs(number) < kFloatOverflow)) {
                    if (!m_report || std::isnan(number)) Fail("number out of range for a float");
                    // Money beyond what a float holds: the nearest amount it does hold.
                    const float nearest =
                        std::copysign(std::numeric_limits<float>::max(), static_cast<float>(number));
                    *static_cast<float*>(value) = nearest;
                    NoteKept(token.dump() + " is beyond the largest amount; " + fmt::format("{}", nearest) +
                             " is kept");
                    return;
                }
                *static_cast<float*>(value) = static_cast<float>(number);
                return;
            }
            case ValueKind::Double: {
                const double number = ReadNumber(token);
                // The stand-in for a literal no double holds (see CapHugeNumbers).
                if (m_hugeNumbersCapped && std::fabs(number) == std::numeric_limits<double>::max())
                    Fail("number out of range: " + token.dump());
                *static_cast<double*>(value) = number;
                return;
            }
            case ValueKind::Bool:
                if (!token.is_boolean())
                    Fail("expected true or false, found " + std::string(token.type_name()));
                *static_cast<bool*>(value) = token.get<bool>();
                return;
            case ValueKind::String:
                if (!token.is_string()) Fail("expected a string, found " + std::string(token.type_name()));
                *static_cast<std::string*>(value) = token.get<std::string>();
                return;
            case ValueKind::Optional:
            case ValueKind::RecordPointer:
                if (token.is_null()) {
                    shape.reset(value);
                    return;
                }
                if (!shape.emplace) Fail("a pointed-to record has no constructor without arguments");
                try {
                    if (shape.kind == ValueKind::Optional)
                        Value(token, *shape.element, shape.emplace(value), depth + 1);
                    else
                        Object(token, shape.record(), shape.emplace(value), depth + 1);
                } catch (...) {
                    // Not left holding a half-read or empty value.
                    shape.reset(value);
                    throw;
                }
                return;
            case ValueKind::Record:
                Object(token, shape.record(), value, depth + 1);
                return;
            case ValueKind::Vector: {
                // A saved list replaces the constructor's list instead of adding to it.
                if (!token.is_array()) Fail("expected a list, found " + std::string(token.type_name()));
                shape.reset(value);
                size_t index = 0;
                for (const json& item : token)
                    Element(item, *shape.element, shape.emplace(value), depth + 1, std::to_string(index++));
                return;
            }
            case ValueKind::Map:
                if (!token.is_object()) Fail("expected an object, found " + std::string(token.type_name()));
                shape.reset(value);
                for (const auto& [key, item] : token.items())
                    Element(item, *shape.element, shape.emplaceKey(value, key), depth + 1, key);
                return;
            case ValueKind::Custom:
                break;
        }
        Fail("no JSON converter is registered for values of type " + ReadableTypeName(shape.typeName));
    }

    // One entry of a list or map: a bad entry keeps its default and the others are still read.
    void Element(const json& item, const ValueShape& shape, void* value, int depth, const std::string& key) {
        Guarded(key, [&] {
            const bool nullable = shape.kind == ValueKind::Optional ||
                                  shape.kind == ValueKind::RecordPointer ||
                                  m_settings.Find(shape.type) != nullptr;
            if (item.is_null() && !nullable) Fail("expected a value, found null");
            Value(item, shape, value, depth);
        });
    }

    const JsonSettings& m_settings;
    RecordReadReport* m_report;
    bool m_hugeNumbersCapped;
    std::string m_path;
};

// The first JSON value of the text, with whatever follows it ignored; discarded when there is none.
json ParseLeadingValue(std::string_view text) {
    std::istringstream in{std::string(text)};
    json value;
    try {
        in >> value;
    } catch (const json::exception&) {
        return json(json::value_t::discarded);
    }
    return value;
}

// Discarded when the text is not one JSON value or nests too deeply (then tooDeep is set).
json ParseBounded(const std::string& text, bool& tooDeep) {
    try {
        return json::parse(
            text.begin(), text.end(),
            [](int depth, json::parse_event_t, json&) {
                if (depth > kMaxDepth) throw RecordJsonError("saved text is nested too deeply");
                return true;
            },
            false);
    } catch (const RecordJsonError&) {
        tooDeep = true;
        return json(json::value_t::discarded);
    }
}

// Rewrites number literals outside strings that no double holds to the largest double of their
// sign; true when it changed anything.
bool CapHugeNumbers(std::string& text) {
    bool changed = false;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !std::isdigit(static_cast<unsigned char>(c))) continue;
        size_t end = i + 1;
        while (end < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' || text[end] == 'e' ||
                text[end] == 'E' || text[end] == '+' || text[end] == '-'))
            ++end;
        const std::string literal = text.substr(i, end - i);
        double number = 0;
        const auto [ptr, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), number);
        if (ec == std::errc::result_out_of_range && ptr == literal.data() + literal.size() &&
            literal.find_first_of(".eE") != std::string::npos) {
            // Underflow also reports out of range; only magnitudes above 1 overflow.
            const bool negative = literal[0] == '-';
            const size_t exponent = literal.find_first_of("eE");
            const bool tiny =
                exponent != std::string::npos && literal.find('-', exponent) != std::string::npos;
            if (!tiny) {
                const std::string capped = negative ? "-1.7976931348623157e308" : "1.7976931348623157e308";
                text.replace(i, end - i, capped);
                end = i + capped.size();
                changed = true;
            }
        }
        i = end - 1;
    }
    return changed;
}

}  // namespace

std::string RecordSerializer::Write(const RecordShape& shape, const void* record,
                                    const JsonSettings& settings) {
    // The walk only reads; the shapes hand out mutable pointers because reading needs them.
    try {
        ordered_json out = Writer(settings).Object(shape, const_cast<void*>(record), 0);
        // Bytes that are not UTF-8 become U+FFFD rather than making the record unsavable.
        return out.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    } catch (const json::exception& error) {
        throw RecordJsonError(error.what());
    }
}

void RecordSerializer::Read(std::string_view text, const RecordShape& shape, void* record,
                            const JsonSettings& settings) {
    // JSON text never holds a raw NUL; the parser would take it for the end and accept what came before.
    if (text.find('\0') != std::string_view::npos) throw RecordJsonError("saved text holds a NUL byte");
    json parsed;
    try {
        parsed = json::parse(text.begin(), text.end(), [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth) throw RecordJsonError("saved text is nested too deeply");
            return true;
        });
    } catch (const json::exception& error) {
        throw RecordJsonError(error.what());
    }
    try {
        Reader(settings, nullptr).Object(parsed, shape, record, 0);
    } catch (const json::exception& error) {
        throw RecordJsonError(error.what());
    }
}

RecordReadReport RecordSerializer::ReadTolerant(std::string_view text, const RecordShape& shape, void* record,
                                                const JsonSettings& settings) {
    RecordReadReport report;
    auto notJson = [&](std::string why) {
        report.notJson = true;
        report.problems.push_back({"", std::move(why)});
        return report;
    };
    // The parser stops at a NUL as at the end of the text; what follows it is junk, and said so.
    const size_t nul = text.find('\0');
    bool trailing = nul != std::string_view::npos;
    std::string body(text.substr(0, nul));
    bool tooDeep = false;
    bool capped = false;
    json parsed = ParseBounded(body, tooDeep);
    if (parsed.is_discarded() && !tooDeep) {
        // Numbers beyond a double are valid JSON the parser refuses: read them as the largest double,
        // so only their own field falls back.
        capped = CapHugeNumbers(body);
        if (capped) parsed = ParseBounded(body, tooDeep);
    }
    if (tooDeep) return notJson("saved text is nested too deeply");
    if (parsed.is_discarded()) {
        // A whole value followed by junk (a stray brace, half a line): the value is kept. The strict
        // parse above has already bounded its nesting.
        parsed = ParseLeadingValue(body);
        if (parsed.is_discarded() || !parsed.is_object()) return notJson("the saved text is not JSON");
        trailing = true;
    }
    if (!parsed.is_object())
        return notJson("the saved text is not a record: " + std::string(parsed.type_name()));
    if (trailing) report.problems.push_back({"", "text after the record is ignored"});
    try {
        Reader(settings, &report, capped).Object(parsed, shape, record, 0);
    } catch (const std::exception& error) {
        return notJson(error.what());
    }
    return report;
}

}  // namespace Game
