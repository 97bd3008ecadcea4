#pragma once
// Serialized fields, one list per type. The same list reads scenes, templates and configuration
// assets from JSON; nothing else is written per type.
//
// A type lists its fields in a static member function (it may name private members):
//     static void Reflect(engine::TypeBuilder<BuildingSlot>& t) {
//         t.Field("m_slotId", &BuildingSlot::m_slotId).Field("m_unlocks", &BuildingSlot::m_unlocks);
//     }
// and component and asset types are registered by name once at start-up:
//     engine::TypeRegistry::RegisterComponent<BuildingSlot>("BuildingSlot");
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/EnumNames.h"

namespace engine {

class Component;
class GameObject;
class Asset;
class Template;
class ReadContext;

using Json = nlohmann::json;

struct FieldInfo {
    std::string name;
    // Reads the value into the object (a pointer to the type that owns the list).
    std::function<void(void* object, const Json& value, ReadContext& ctx)> read;
    // A copy of the member as it stands, and its assignment to another object of the type: a
    // template reads a value once and gives the result to every copy. Unset for members that
    // cannot be copied.
    std::function<std::shared_ptr<const void>(const void* object)> keep;
    std::function<void(void* object, const void* kept)> give;
};

struct MethodInfo {
    std::string name;
    std::function<void(void* object)> invoke;
};

struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Set for registered component types: adds one to an object.
    std::function<Component*(GameObject&)> addComponent;
    // Set for registered asset types: makes a fresh one.
    std::function<std::shared_ptr<Asset>()> createAsset;
    // Views a component of this type as the pointer its field readers expect (null if not this type).
    std::function<void*(Component*)> castComponent;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
};

template <class T>
concept Reflectable = requires {
    &T::Reflect;
};

template <class T>
const TypeInfo& TypeOf();

// A template (prefab) reference in data, by path under content/templates.
struct TemplateRef {
    std::shared_ptr<const Template> value;
    explicit operator bool() const { return value != nullptr; }
};

// An asset reference in data, by resource path. The engine's resource cache owns every asset for
// the engine's life, so a plain pointer is enough and assets may refer to each other in cycles.
template <class T>
struct AssetRef {
    const T* value = nullptr;
    const T* operator->() const { return value; }
    const T& operator*() const { return *value; }
    const T* get() const { return value; }
    explicit operator bool() const { return value != nullptr; }
};

// Context of one file being read: resolves local ids and reports errors with file, object and field.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual void Error(std::string_view message) = 0;
    // The object or component with this local id in the current file (null when unknown).
    virtual Object* ResolveLocal(int localId) = 0;
    // Null when it cannot be loaded; the context has then reported why.
    virtual std::shared_ptr<const Asset> LoadAsset(const std::string& path) = 0;
    virtual std::shared_ptr<const Template> LoadTemplate(const std::string& path) = 0;
    // Where the reader is, for error lines ("m_levels/2/cost").
    virtual void EnterField(std::string_view /*name*/) {}
    virtual void LeaveField() {}
};

// JSON access helpers, so field readers in headers need no JSON header.
bool JsonIsArray(const Json& j);
bool JsonIsObject(const Json& j);
bool JsonIsNull(const Json& j);
size_t JsonSize(const Json& j);
const Json& JsonAt(const Json& j, size_t index);
// Calls visit(key, value) for each member of an object.
void JsonForEachMember(const Json& j, const std::function<void(const std::string&, const Json&)>& visit);
std::string JsonTypeName(const Json& j);

void ReadValue(const Json& j, bool& out, ReadContext& ctx);
void ReadValue(const Json& j, int& out, ReadContext& ctx);
void ReadValue(const Json& j, int64_t& out, ReadContext& ctx);
void ReadValue(const Json& j, float& out, ReadContext& ctx);
void ReadValue(const Json& j, double& out, ReadContext& ctx);
void ReadValue(const Json& j, std::string& out, ReadContext& ctx);
void ReadValue(const Json& j, Vec2& out, ReadContext& ctx);
void ReadValue(const Json& j, Vec3& out, ReadContext& ctx);
void ReadValue(const Json& j, Vec4& out, ReadContext& ctx);
void ReadValue(const Json& j, Quat& out, ReadContext& ctx);   // euler degrees [x, y, z] or [x, y, z, w]
void ReadValue(const Json& j, Color& out, ReadContext& ctx);  // [r, g, b(, a)] in 0..1 or "#RRGGBB(AA)"
void ReadValue(const Json& j, TemplateRef& out, ReadContext& ctx);
// Non-template part of reference reading: the live object named by a local id (or null for 0/null).
Object* ReadLocalReference(const Json& j, ReadContext& ctx);
std::shared_ptr<const Asset> ReadAssetReference(const Json& j, ReadContext& ctx);
void ReadStruct(const Json& j, const TypeInfo& type, void* object, ReadContext& ctx);

// Enums are read as ints, or by name when they have a name table (engine/EnumNames.h).
// ReadEnumValue is true when j names an entry; otherwise it reports the error and leaves out unchanged.
bool ReadEnumValue(const Json& j, const EnumName* names, size_t count, int& out, ReadContext& ctx);

template <class E>
requires std::is_enum_v<E>
void ReadValue(const Json& j, E& out, ReadContext& ctx) {
    int raw = static_cast<int>(out);
    if constexpr (NamedEnum<E>) {
        if (ReadEnumValue(j, EnumNames<E>::kNames, std::size(EnumNames<E>::kNames), raw, ctx))
            out = static_cast<E>(raw);
    } else {
        ReadValue(j, raw, ctx);
        out = static_cast<E>(raw);
    }
}

template <class X>
void ReadValue(const Json& j, std::vector<X>& out, ReadContext& ctx);

template <class X>
requires Reflectable<X>
void ReadValue(const Json& j, X& out, ReadContext& ctx) {
    ReadStruct(j, TypeOf<X>(), &out, ctx);
}

// Components referenced by a local id: the component with that id, or the first component of the
// type on the object with that id.
template <class T>
void ReadValue(const Json& j, Ref<T>& out, ReadContext& ctx);

template <class T>
void ReadValue(const Json& j, AssetRef<T>& out, ReadContext& ctx) {
    auto asset = ReadAssetReference(j, ctx);
    out.value = nullptr;
    if (!asset) return;
    out.value = dynamic_cast<const T*>(asset.get());
    if (!out.value) ctx.Error("asset is not of the expected type");
}

template <class X>
void ReadValue(const Json& j, std::vector<X>& out, ReadContext& ctx) {
    if (!JsonIsArray(j)) {
        ctx.Error("expected an array, got " + JsonTypeName(j));
        return;
    }
    out.clear();
    out.resize(JsonSize(j));
    for (size_t i = 0; i < out.size(); ++i) {
        X value{};
        ReadValue(JsonAt(j, i), value, ctx);
        out[i] = std::move(value);
    }
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        FieldInfo field{std::move(name), [member](void* object, const Json& value, ReadContext& ctx) {
                            ReadValue(value, static_cast<T*>(object)->*member, ctx);
                        }};
        if constexpr (std::is_copy_constructible_v<M> && std::is_copy_assignable_v<M>) {
            field.keep = [member](const void* object) -> std::shared_ptr<const void> {
                return std::make_shared<const M>(static_cast<const T*>(object)->*member);
            };
            field.give = [member](void* object, const void* kept) {
                static_cast<T*>(object)->*member = *static_cast<const M*>(kept);
            };
        }
        m_info.fields.push_back(std::move(field));
        return *this;
    }

    TypeBuilder& Method(std::string name, void (T::*method)()) {
        m_info.methods.push_back(
            {std::move(name), [method](void* object) { (static_cast<T*>(object)->*method)(); }});
        return *this;
    }

    // Takes over the fields and methods of a base type, reading them through the base pointer.
    template <class B>
    requires std::is_base_of_v<B, T> && Reflectable<B> TypeBuilder& Base() {
        const TypeInfo& base = TypeOf<B>();
        for (const FieldInfo& f : base.fields) {
            FieldInfo field{f.name, [read = f.read](void* object, const Json& value, ReadContext& ctx) {
                                read(static_cast<B*>(static_cast<T*>(object)), value, ctx);
                            }};
            if (f.keep) {
                field.keep = [keep = f.keep](const void* object) {
                    return keep(static_cast<const B*>(static_cast<const T*>(object)));
                };
                field.give = [give = f.give](void* object, const void* kept) {
                    give(static_cast<B*>(static_cast<T*>(object)), kept);
                };
            }
            m_info.fields.push_back(std::move(field));
        }
        for (const MethodInfo& m : base.methods)
            m_info.methods.push_back({m.name, [invoke = m.invoke](void* object) {
                                          invoke(static_cast<B*>(static_cast<T*>(object)));
                                      }});
        return *this;
    }

private:
    TypeInfo& m_info;
};

template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo info = [] {
        TypeInfo built;
        if constexpr (Reflectable<T>) {
            TypeBuilder<T> builder(built);
            T::Reflect(builder);
        }
        return built;
    }();
    return info;
}

class TypeRegistry {
public:
    template <class T>
    static void RegisterComponent(std::string name);
    template <class T>
    static void RegisterAsset(std::string name);

    static const TypeInfo* Find(std::string_view name);
    // The registered type of a component's dynamic type (null when unregistered).
    static const TypeInfo* FindFor(const Component& component);

private:
    static void Add(std::type_index type, TypeInfo info);
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
void ReadValue(const Json& j, Ref<T>& out, ReadContext& ctx) {
    Object* object = ReadLocalReference(j, ctx);
    out.Reset();
    if (!object) return;
    if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* go = dynamic_cast<GameObject*>(object))
            out = go;
        else if (auto* c = dynamic_cast<Component*>(object))
            out = &c->gameObject();
    } else if constexpr (std::is_same_v<T, Transform>) {
        if (auto* go = dynamic_cast<GameObject*>(object))
            out = &go->transform();
        else if (auto* c = dynamic_cast<Component*>(object))
            out = &c->transform();
    } else {
        if (auto* typed = dynamic_cast<T*>(object))
            out = typed;
        else if (auto* go = dynamic_cast<GameObject*>(object))
            out = go->GetComponent<T>();
    }
    if (!out.IsSet()) ctx.Error("reference does not name an object of the expected type");
}

template <class T>
void TypeRegistry::RegisterComponent(std::string name) {
    TypeInfo info = TypeOf<T>();
    info.name = std::move(name);
    info.addComponent = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
    info.castComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
    Add(typeid(T), std::move(info));
}

template <class T>
void TypeRegistry::RegisterAsset(std::string name) {
    TypeInfo info = TypeOf<T>();
    info.name = std::move(name);
    info.createAsset = []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); };
    Add(typeid(T), std::move(info));
}

}  // namespace engine
