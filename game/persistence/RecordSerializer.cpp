#include "game/persistence/RecordSerializer.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "game/persistence/StorageErrors.h"

namespace Game {
namespace {

using nlohmann::json;
// Written members keep the order the record declares them in.
using nlohmann::ordered_json;

// Saved text is outside input: bound the nesting so neither the parser nor our walk can exhaust
// the stack. Real records are a few levels deep.
constexpr int kMaxDepth = 64;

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
    explicit Reader(const JsonSettings& settings) : m_settings(settings) {}

    void Object(const json& token, const RecordShape& record, void* object, int depth) {
        if (depth > kMaxDepth) Fail("record nesting is too deep");
        if (!token.is_object()) Fail("expected an object, found " + std::string(token.type_name()));
        for (const FieldShape& field : record.fields) {
            if (!field.serialized || field.compute) continue;
            auto member = token.find(field.name);
            if (member == token.end() || member->is_null()) continue;
            void* target = field.access(object);
            if (const JsonConverter* converter = m_settings.Find(field.shape->type)) {
                converter->Read(*member, target);
            } else if (!IsDefaultToken(*field.shape, *member)) {
                Value(*member, *field.shape, target, depth + 1);
            }
        }
    }

private:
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
                double number = ReadNumber(token);
                if (std::fabs(number) > std::numeric_limits<float>::max())
                    Fail("number out of range for a float");
                *static_cast<float*>(value) = static_cast<float>(number);
                return;
            }
            case ValueKind::Double:
                *static_cast<double*>(value) = ReadNumber(token);
                return;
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
                if (token.is_null()) {
                    shape.reset(value);
                } else {
                    Value(token, *shape.element, shape.emplace(value), depth + 1);
                }
                return;
            case ValueKind::RecordPointer:
                if (token.is_null()) {
                    shape.reset(value);
                } else {
                    if (!shape.emplace) Fail("a pointed-to record has no constructor without arguments");
                    Object(token, shape.record(), shape.emplace(value), depth + 1);
                }
                return;
            case ValueKind::Record:
                Object(token, shape.record(), value, depth + 1);
                return;
            case ValueKind::Vector:
                // A saved list replaces the constructor's list instead of adding to it.
                if (!token.is_array()) Fail("expected a list, found " + std::string(token.type_name()));
                shape.reset(value);
                for (const json& item : token) Value(item, *shape.element, shape.emplace(value), depth + 1);
                return;
            case ValueKind::Map:
                if (!token.is_object()) Fail("expected an object, found " + std::string(token.type_name()));
                shape.reset(value);
                for (const auto& [key, item] : token.items())
                    Value(item, *shape.element, shape.emplaceKey(value, key), depth + 1);
                return;
            case ValueKind::Custom:
                break;
        }
        Fail("no JSON converter is registered for values of type " + ReadableTypeName(shape.typeName));
    }

    const JsonSettings& m_settings;
};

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
        Reader(settings).Object(parsed, shape, record, 0);
    } catch (const json::exception& error) {
        throw RecordJsonError(error.what());
    }
}

}  // namespace Game
