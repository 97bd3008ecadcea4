// JSON readers for the value types of serialized fields, and the type registry itself.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

bool JsonIsArray(const Json& j) {
    return j.is_array();
}
bool JsonIsObject(const Json& j) {
    return j.is_object();
}
bool JsonIsNull(const Json& j) {
    return j.is_null();
}
size_t JsonSize(const Json& j) {
    return j.size();
}
// Throws when j is not an array or index is past its end, so check JsonIsArray and JsonSize first.
const Json& JsonAt(const Json& j, size_t index) {
    return j.at(index);
}
void JsonForEachMember(const Json& j, const std::function<void(const std::string&, const Json&)>& visit) {
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) visit(it.key(), it.value());
}
std::string JsonTypeName(const Json& j) {
    return j.type_name();
}

// On a mismatch the scalar readers report the error and leave out as it was, so a field keeps its
// earlier value. The numbers 0 and 1 are not taken as booleans.
void ReadValue(const Json& j, bool& out, ReadContext& ctx) {
    if (j.is_boolean())
        out = j.get<bool>();
    else
        ctx.Error("expected a boolean, got " + JsonTypeName(j));
}

template <class I>
static void ReadInteger(const Json& j, I& out, ReadContext& ctx) {
    if (j.is_number_integer()) {
        // Signed and unsigned JSON integers are each compared in their own 64-bit type before
        // narrowing. For int, 3000000000 is above 2147483647 and is refused; for int64_t it fits.
        if (j.is_number_unsigned()) {
            const auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<I>::max())) {
                ctx.Error("integer out of range");
                return;
            }
            out = static_cast<I>(v);
            return;
        }
        const auto v = j.get<int64_t>();
        if (v < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
            v > static_cast<int64_t>(std::numeric_limits<I>::max())) {
            ctx.Error("integer out of range");
            return;
        }
        out = static_cast<I>(v);
    } else if (j.is_number_float()) {
        // A whole number may also be written as 3.0 or 1e3, which JSON parses as floating point.
        // It goes back through the signed integer path, so 1e3 reads as 1000, while 2.5 is
        // refused.
        const double d = j.get<double>();
        if (std::floor(d) != d || !std::isfinite(d)) {
            ctx.Error("expected an integer, got " + j.dump());
            return;
        }
        ReadInteger(Json(static_cast<int64_t>(d)), out, ctx);
    } else {
        ctx.Error("expected an integer, got " + JsonTypeName(j));
    }
}

void ReadValue(const Json& j, int& out, ReadContext& ctx) {
    ReadInteger(j, out, ctx);
}
void ReadValue(const Json& j, int64_t& out, ReadContext& ctx) {
    ReadInteger(j, out, ctx);
}

void ReadValue(const Json& j, double& out, ReadContext& ctx) {
    if (j.is_number())
        out = j.get<double>();
    else
        ctx.Error("expected a number, got " + JsonTypeName(j));
}

void ReadValue(const Json& j, float& out, ReadContext& ctx) {
    // Starts from the old value so that a failed read, which leaves d alone, writes the same float
    // back.
    double d = out;
    ReadValue(j, d, ctx);
    out = static_cast<float>(d);
}

void ReadValue(const Json& j, std::string& out, ReadContext& ctx) {
    if (j.is_string())
        out = j.get_ref<const std::string&>();
    else
        ctx.Error("expected a string, got " + JsonTypeName(j));
}

// A number as get<float>() gives it: each kind converted straight to float.
static float NumberAsFloat(const Json& j) {
    // j must be a number, as ReadFloats makes sure before calling; for other kinds each get_ptr
    // gives null and the last line would dereference it.
    if (const auto* f = j.get_ptr<const Json::number_float_t*>()) return static_cast<float>(*f);
    if (const auto* i = j.get_ptr<const Json::number_integer_t*>()) return static_cast<float>(*i);
    return static_cast<float>(*j.get_ptr<const Json::number_unsigned_t*>());
}

// Accepts minCount to N numbers and checks them all before writing, so a failed read leaves out
// untouched. out needs room for N floats; entries past a shorter array keep what the caller put
// there.
template <int N>
static bool ReadFloats(const Json& j, float* out, int minCount, ReadContext& ctx) {
    const Json::array_t* items = j.get_ptr<const Json::array_t*>();
    if (!items || static_cast<int>(items->size()) < minCount || static_cast<int>(items->size()) > N) {
        ctx.Error("expected an array of " + std::to_string(minCount) +
                  (minCount == N ? "" : "-" + std::to_string(N)) + " numbers");
        return false;
    }
    for (const Json& item : *items)
        if (!item.is_number()) {
            ctx.Error("expected numbers in the array");
            return false;
        }
    for (size_t i = 0; i < items->size(); ++i) out[i] = NumberAsFloat((*items)[i]);
    return true;
}

void ReadValue(const Json& j, Vec2& out, ReadContext& ctx) {
    float v[2] = {out.x, out.y};
    if (ReadFloats<2>(j, v, 2, ctx)) out = {v[0], v[1]};
}

void ReadValue(const Json& j, Vec3& out, ReadContext& ctx) {
    float v[3] = {out.x, out.y, out.z};
    if (ReadFloats<3>(j, v, 3, ctx)) out = {v[0], v[1], v[2]};
}

void ReadValue(const Json& j, Vec4& out, ReadContext& ctx) {
    float v[4] = {out.x, out.y, out.z, out.w};
    if (ReadFloats<4>(j, v, 4, ctx)) out = {v[0], v[1], v[2], v[3]};
}

void ReadValue(const Json& j, Quat& out, ReadContext& ctx) {
    float v[4] = {0, 0, 0, 1};
    if (!ReadFloats<4>(j, v, 3, ctx)) return;
    // Three numbers are Euler angles in degrees. Four come as x, y, z, w, while the Quat
    // constructor takes w first. Normalising accepts values that are not unit length: [0, 0, 2, 2]
    // gives z and w of about 0.707.
    if (j.size() == 3)
        out = QuatFromEulerDegrees({v[0], v[1], v[2]});
    else
        out = glm::normalize(Quat(v[3], v[0], v[1], v[2]));
}

// Returns true and sets out only on a match; otherwise it reports the accepted names. Names match
// without regard to ASCII case, numbers must equal a listed value, and the first matching entry
// wins.
bool ReadEnumValue(const Json& j, const EnumName* names, size_t count, int& out, ReadContext& ctx) {
    auto listed = [&] {
        std::string all;
        for (size_t i = 0; i < count; ++i) all += (i ? ", " : "") + std::string(names[i].name);
        return all;
    };
    if (j.is_string()) {
        const std::string& text = j.get_ref<const std::string&>();
        // The C locale's tolower, inline: the game never changes the locale.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        for (size_t i = 0; i < count; ++i) {
            const std::string_view name = names[i].name;
            // Sizes are compared first because this std::equal takes no end for text and would
            // read past a shorter one.
            const bool same = name.size() == text.size() &&
                              std::equal(name.begin(), name.end(), text.begin(),
                                         [&](char a, char b) { return lower(a) == lower(b); });
            if (same) {
                out = names[i].value;
                return true;
            }
        }
        ctx.Error("unknown value \"" + text + "\" (expected one of: " + listed() + ")");
        return false;
    }
    if (j.is_number_integer()) {
        // The range is checked before narrowing to int: 4294967296 would otherwise turn into 0 and
        // match an entry whose value is 0.
        const bool fits = j.is_number_unsigned()
                              ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                              : j.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                    j.get<int64_t>() <= std::numeric_limits<int>::max();
        for (size_t i = 0; fits && i < count; ++i)
            if (names[i].value == static_cast<int>(j.get<int64_t>())) {
                out = names[i].value;
                return true;
            }
        ctx.Error("value " + j.dump() + " is not one of: " + listed());
        return false;
    }
    ctx.Error("expected a name (one of: " + listed() + "), got " + JsonTypeName(j));
    return false;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void ReadValue(const Json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Two digits make one channel: 7 characters give i = 0 to 2 and leave alpha at 1, 9
            // characters give i = 0 to 3. #FF8000 becomes 1, 128/255 (about 0.502), 0 and alpha 1.
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                if (hi < 0 || lo < 0) ok = false;
                c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
        ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        return;
    }
    float v[4] = {out.r, out.g, out.b, 1};
    if (ReadFloats<4>(j, v, 3, ctx)) out = {v[0], v[1], v[2], j.size() == 4 ? v[3] : 1.0f};
}

void ReadValue(const Json& j, TemplateRef& out, ReadContext& ctx) {
    // Cleared first, so unlike the readers above, a failed read leaves an empty reference instead
    // of the old one. Null and an empty path are valid ways to say none.
    out.value.reset();
    if (j.is_null()) return;
    if (!j.is_string()) {
        ctx.Error("expected a template path, got " + JsonTypeName(j));
        return;
    }
    const std::string& path = j.get_ref<const std::string&>();
    if (path.empty()) return;
    out.value = ctx.LoadTemplate(path);
}

// Null and 0 both mean no reference and raise no error. A null return therefore does not tell an
// empty reference from a bad one; only the report to ctx does.
Object* ReadLocalReference(const Json& j, ReadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_number_integer()) {
        ctx.Error("expected a local id, got " + JsonTypeName(j));
        return nullptr;
    }
    const int64_t id = j.get<int64_t>();
    if (id == 0) return nullptr;
    // An unsigned value too large for int64_t has become negative in the conversion above, so id <
    // 0 catches it too.
    if (id < 0 || id > std::numeric_limits<int>::max()) {
        ctx.Error("local id out of range");
        return nullptr;
    }
    Object* object = ctx.ResolveLocal(static_cast<int>(id));
    if (!object) ctx.Error("dangling reference to local id " + std::to_string(id));
    return object;
}

std::shared_ptr<const Asset> ReadAssetReference(const Json& j, ReadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) {
        ctx.Error("expected an asset path, got " + JsonTypeName(j));
        return nullptr;
    }
    const std::string& path = j.get_ref<const std::string&>();
    if (path.empty()) return nullptr;
    return ctx.LoadAsset(path);
}

// Reads a JSON object member by member; unknown members are reported and skipped.
void ReadStruct(const Json& j, const TypeInfo& type, void* object, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("expected an object, got " + JsonTypeName(j));
        return;
    }
    // Goes by the JSON, not by the type: fields the JSON leaves out keep their value. object must
    // be an instance of the class that type describes, since the field readers get it as an
    // untyped pointer.
    for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
        const FieldInfo* field = type.FindField(key);
        // Entered before the check for an unknown field, so that error is reported inside its key.
        // Each EnterField needs its LeaveField, on the early continue too.
        ctx.EnterField(key);
        if (!field) {
            ctx.Error("unknown field");
            ctx.LeaveField();
            continue;
        }
        field->read(object, value, ctx);
        ctx.LeaveField();
    }
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const MethodInfo& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

namespace {
// byName owns the TypeInfos and the two other maps point into it. A std::map does not move its
// entries when others are added, so these pointers and string views stay valid.
struct Registry {
    std::map<std::string, TypeInfo, std::less<>> byName;
    std::map<std::type_index, const TypeInfo*> byType;
    // Views of byName's keys: every component of a scene is looked up by its type's name.
    std::unordered_map<std::string_view, const TypeInfo*> index;
};
// Built on the first call, so static initialisers in other source files can register types in
// whatever order they run.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

void TypeRegistry::Add(std::type_index type, TypeInfo info) {
    Registry& r = TheRegistry();
    const std::string name = info.name;
    // Adding a name again replaces the TypeInfo in place, so pointers handed out earlier see the
    // new contents. name is a copy because info is moved from in the same call.
    const auto entry = r.byName.insert_or_assign(name, std::move(info)).first;
    r.byType[type] = &entry->second;
    // The key must view the map's own string, not the local name, which ends with this function.
    r.index[entry->first] = &entry->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    const Registry& r = TheRegistry();
    auto it = r.index.find(name);
    return it == r.index.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindFor(const Component& component) {
    const Registry& r = TheRegistry();
    // Only the exact type is looked up and no base class is tried; a type that was never added
    // gives null.
    auto it = r.byType.find(std::type_index(typeid(component)));
    return it == r.byType.end() ? nullptr : it->second;
}

}  // namespace engine
