#pragma once
// Light reflection for saved records. A record lists its fields once, in a static Describe:
//
//     static void Describe(JsonFields<SlotProgress>& f) {
//         f.Field("powerLevel", &SlotProgress::powerLevel).Field("buildingId", &SlotProgress::buildingId);
//         f.Computed("isBuilt", &SlotProgress::IsBuilt);
//     }
//
// The JSON reader and writer (RecordSerializer) and the null filling (NullInitializer) walk that
// list through the type-erased shapes below, so this header needs no JSON library.
//
// Supported field types: int32_t, int64_t, float, double, bool, std::string, std::optional<X>,
// std::vector<X>, std::map<std::string, X>, described records by value or as std::shared_ptr<R>.
// Any other default-constructible type is written by a custom converter (JsonConverter).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Game {

struct RecordShape;
template <class T>
class JsonFields;

template <class T>
concept DescribedRecord = std::is_class_v<T> && requires(JsonFields<T>& fields) {
    T::Describe(fields);
};

enum class ValueKind : uint8_t {
    Int32,
    Int64,
    Float,
    Double,
    Bool,
    String,
    Optional,       // std::optional<element>; empty is null
    Vector,         // std::vector<element>
    Map,            // std::map<std::string, element>
    Record,         // a described record held by value
    RecordPointer,  // std::shared_ptr to a described record; empty is null
    Custom,         // needs a converter
};

// How to reach into one C++ type. Only the operations of its kind are set.
struct ValueShape {
    ValueKind kind;
    std::type_index type;
    const char* typeName = "";
    const ValueShape* element = nullptr;       // Optional, Vector, Map
    const RecordShape& (*record)() = nullptr;  // Record, RecordPointer; lazy for recursive types
    bool (*hasValue)(const void*) = nullptr;   // Optional, RecordPointer
    void* (*value)(void*) = nullptr;           // Optional, RecordPointer: the held value
    void* (*emplace)(void*) = nullptr;         // Optional, RecordPointer: set a fresh value; Vector: append
    void (*reset)(void*) = nullptr;            // Optional, RecordPointer: make null; Vector, Map: clear
    size_t (*size)(const void*) = nullptr;     // Vector
    void* (*at)(void*, size_t) = nullptr;      // Vector
    void* (*emplaceKey)(void*, const std::string&) = nullptr;  // Map: the entry of the key, created if needed
    void (*forEach)(void* map, void* context,
                    void (*visit)(void* context, const std::string& key, void* value)) = nullptr;  // Map
};

struct FieldShape {
    std::string name;
    const ValueShape* shape = nullptr;
    std::function<void*(void*)> access;  // empty for computed fields
    // Computed fields are written (when not default) and never read.
    std::function<void(const void* record, const std::function<void(const void* value)>& use)> compute;
    bool serialized = true;  // false: private state, seen only by null filling
    bool isPublic = true;
};

struct RecordShape {
    std::type_index type;
    std::vector<FieldShape> fields;
};

template <class X>
const ValueShape& ShapeOf();

template <DescribedRecord R>
const RecordShape& RecordShapeOf() {
    static const RecordShape shape = [] {
        RecordShape built{typeid(R), {}};
        JsonFields<R> fields(built);
        R::Describe(fields);
        return built;
    }();
    return shape;
}

template <class T>
class JsonFields {
public:
    explicit JsonFields(RecordShape& shape) : m_shape(shape) {}

    // A public field, saved under its name.
    template <class V>
    JsonFields& Field(std::string name, V T::*member) {
        m_shape.fields.push_back({std::move(name), &ShapeOf<V>(), Accessor(member), {}, true, true});
        return *this;
    }
    // Private state that is not saved; listed so the storage can fill it when it is null.
    template <class V>
    JsonFields& Private(V T::*member) {
        m_shape.fields.push_back({{}, &ShapeOf<V>(), Accessor(member), {}, false, false});
        return *this;
    }
    // A read-only derived value, written under its name when it is not its type's default.
    template <class V>
    JsonFields& Computed(std::string name, V (T::*getter)() const) {
        using Value = std::remove_cvref_t<V>;
        FieldShape field{std::move(name), &ShapeOf<Value>(), {}, {}, true, true};
        field.compute = [getter](const void* record, const std::function<void(const void*)>& use) {
            const Value value = (static_cast<const T*>(record)->*getter)();
            use(&value);
        };
        m_shape.fields.push_back(std::move(field));
        return *this;
    }

private:
    template <class V>
    static std::function<void*(void*)> Accessor(V T::*member) {
        return [member](void* record) -> void* { return &(static_cast<T*>(record)->*member); };
    }

    RecordShape& m_shape;
};

namespace detail {

template <class X>
struct IsOptional : std::false_type {};
template <class E>
struct IsOptional<std::optional<E>> : std::true_type {};
template <class X>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class X>
struct IsStringMap : std::false_type {};
template <class E, class A>
struct IsStringMap<std::map<std::string, E, std::less<std::string>, A>> : std::true_type {};
template <class X>
struct IsSharedPtr : std::false_type {};
template <class E>
struct IsSharedPtr<std::shared_ptr<E>> : std::true_type {};

template <class X>
ValueShape MakeShape() {
    ValueShape shape{ValueKind::Custom, typeid(X), typeid(X).name()};
    if constexpr (std::is_same_v<X, bool>) {
        shape.kind = ValueKind::Bool;
    } else if constexpr (std::is_integral_v<X> && std::is_signed_v<X> && sizeof(X) == 4) {
        shape.kind = ValueKind::Int32;
    } else if constexpr (std::is_integral_v<X> && std::is_signed_v<X> && sizeof(X) == 8) {
        shape.kind = ValueKind::Int64;
    } else if constexpr (std::is_same_v<X, float>) {
        shape.kind = ValueKind::Float;
    } else if constexpr (std::is_same_v<X, double>) {
        shape.kind = ValueKind::Double;
    } else if constexpr (std::is_same_v<X, std::string>) {
        shape.kind = ValueKind::String;
    } else if constexpr (IsOptional<X>::value) {
        using E = typename X::value_type;
        shape.kind = ValueKind::Optional;
        shape.element = &ShapeOf<E>();
        shape.hasValue = [](const void* p) { return static_cast<const X*>(p)->has_value(); };
        shape.value = [](void* p) -> void* { return &**static_cast<X*>(p); };
        shape.emplace = [](void* p) -> void* { return &static_cast<X*>(p)->emplace(); };
        shape.reset = [](void* p) { static_cast<X*>(p)->reset(); };
    } else if constexpr (IsVector<X>::value) {
        shape.kind = ValueKind::Vector;
        shape.element = &ShapeOf<typename X::value_type>();
        shape.emplace = [](void* p) -> void* { return &static_cast<X*>(p)->emplace_back(); };
        shape.reset = [](void* p) { static_cast<X*>(p)->clear(); };
        shape.size = [](const void* p) { return static_cast<const X*>(p)->size(); };
        shape.at = [](void* p, size_t i) -> void* { return &(*static_cast<X*>(p))[i]; };
    } else if constexpr (IsStringMap<X>::value) {
        shape.kind = ValueKind::Map;
        shape.element = &ShapeOf<typename X::mapped_type>();
        shape.reset = [](void* p) { static_cast<X*>(p)->clear(); };
        shape.emplaceKey = [](void* p, const std::string& key) -> void* {
            return &(*static_cast<X*>(p))[key];
        };
        shape.forEach = [](void* p, void* context, void (*visit)(void*, const std::string&, void*)) {
            for (auto& [key, value] : *static_cast<X*>(p)) visit(context, key, &value);
        };
    } else if constexpr (IsSharedPtr<X>::value) {
        using R = typename X::element_type;
        static_assert(DescribedRecord<R>, "a shared_ptr field must point to a record with a static Describe");
        shape.kind = ValueKind::RecordPointer;
        shape.record = &RecordShapeOf<R>;
        shape.hasValue = [](const void* p) { return static_cast<bool>(*static_cast<const X*>(p)); };
        shape.value = [](void* p) -> void* { return static_cast<X*>(p)->get(); };
        shape.reset = [](void* p) { static_cast<X*>(p)->reset(); };
        if constexpr (std::is_default_constructible_v<R>) {
            shape.emplace = [](void* p) -> void* {
                *static_cast<X*>(p) = std::make_shared<R>();
                return static_cast<X*>(p)->get();
            };
        }
    } else if constexpr (DescribedRecord<X>) {
        shape.kind = ValueKind::Record;
        shape.record = &RecordShapeOf<X>;
    } else {
        static_assert(!std::is_arithmetic_v<X>, "use int32_t, int64_t, float, double or bool for numbers");
        static_assert(std::is_default_constructible_v<X>,
                      "a field type needs a constructor without arguments");
    }
    return shape;
}

}  // namespace detail

template <class X>
const ValueShape& ShapeOf() {
    static const ValueShape shape = detail::MakeShape<X>();
    return shape;
}

}  // namespace Game
