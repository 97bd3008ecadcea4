#pragma once
// A custom JSON form for one C++ type, used by the storages for every value of that type.
#include <nlohmann/json_fwd.hpp>
#include <typeindex>

namespace Game {

class JsonConverter {
public:
    virtual ~JsonConverter() = default;
    virtual std::type_index Type() const = 0;
    // A null value is left out when it is a record member.
    virtual bool IsNull(const void* value) const = 0;
    virtual void Write(const void* value, nlohmann::json& out) const = 0;
    // `value` holds the current value (the constructor's, for a fresh record) and may be kept.
    virtual void Read(const nlohmann::json& token, void* value) const = 0;
};

// Typed base: derive and implement the three value operations.
template <class V>
class JsonConverterOf : public JsonConverter {
public:
    std::type_index Type() const final { return typeid(V); }
    bool IsNull(const void* value) const final { return IsNullValue(*static_cast<const V*>(value)); }
    void Write(const void* value, nlohmann::json& out) const final {
        WriteValue(*static_cast<const V*>(value), out);
    }
    void Read(const nlohmann::json& token, void* value) const final {
        ReadValue(token, *static_cast<V*>(value));
    }

protected:
    virtual bool IsNullValue(const V& /*value*/) const { return false; }
    virtual void WriteValue(const V& value, nlohmann::json& out) const = 0;
    virtual void ReadValue(const nlohmann::json& token, V& value) const = 0;
};

}  // namespace Game
