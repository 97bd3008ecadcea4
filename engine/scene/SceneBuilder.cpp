/*
 * Builds objects from scene and template JSON in two passes. BuildObject makes the tree, its
 * components and each file's table of local ids, and queues the component fields; ReadAllFields
 * then reads them, so a field may name an object that stands later in the file. The document must
 * outlive both passes, because the queue points into it. BuildCopy also records the first copy of
 * a cached template as a TemplatePlan when it can, and later copies replay that plan instead of
 * walking the document. What is built stays dormant until WakeUp.
 */
#include "engine/scene/SceneBuilder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/LargeDocument.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplatePlan.h"

namespace engine {
namespace {

// Depth starts at 0 for a top-level entry, and a step to a child or into a template adds one, so
// depth 64 is still built and 65 is refused. This bounds the recursion of BuildObject.
constexpr int kMaxDepth = 64;  // nesting of objects and templates; deeper data is refused

// The members of an object entry the builder reads, found in one walk of it instead of a lookup
// (and often a second one) per key.
struct EntryMembers {
    // Null means the entry has no such key. The others point into the entry and are valid no
    // longer than it is.
    const Json* name = nullptr;
    const Json* active = nullptr;
    const Json* position = nullptr;
    const Json* rotation = nullptr;
    const Json* scale = nullptr;
    const Json* id = nullptr;
    const Json* components = nullptr;
    const Json* children = nullptr;
    const Json* templatePath = nullptr;
    const Json* overrides = nullptr;

    // The caller must have checked that the entry is an object, since get_ref throws on another
    // kind. Keys not listed here are passed over without an error.
    explicit EntryMembers(const Json& entry) {
        using namespace std::string_view_literals;
        for (const auto& [key, value] : entry.get_ref<const Json::object_t&>()) {
            const std::string_view k = key;
            if (k == "name"sv)
                name = &value;
            else if (k == "components"sv)
                components = &value;
            else if (k == "position"sv)
                position = &value;
            else if (k == "id"sv)
                id = &value;
            else if (k == "rotation"sv)
                rotation = &value;
            else if (k == "children"sv)
                children = &value;
            else if (k == "active"sv)
                active = &value;
            else if (k == "scale"sv)
                scale = &value;
            else if (k == "template"sv)
                templatePath = &value;
            else if (k == "overrides"sv)
                overrides = &value;
        }
    }
    // The name error lines give an entry before its object exists.
    std::string_view NameOr(std::string_view fallback) const {
        return name && name->is_string() ? std::string_view(name->get_ref<const std::string&>()) : fallback;
    }
};

// The same for a component entry; anything else is an unknown key.
struct ComponentMembers {
    const Json* type = nullptr;
    const Json* id = nullptr;
    const Json* enabled = nullptr;
    const Json* fields = nullptr;
    // Just a flag: AddComponents walks the entry a second time to name the odd keys, so an
    // ordinary entry costs one walk.
    bool unknown = false;

    explicit ComponentMembers(const Json& entry) {
        using namespace std::string_view_literals;
        for (const auto& [key, value] : entry.get_ref<const Json::object_t&>()) {
            const std::string_view k = key;
            if (k == "type"sv)
                type = &value;
            else if (k == "fields"sv)
                fields = &value;
            else if (k == "id"sv)
                id = &value;
            else if (k == "enabled"sv)
                enabled = &value;
            else
                unknown = true;
        }
    }
};

// Gives lines like "[Data] a.json: object 'Car', component 'Body', field 'x/y': message". The
// component and field parts are left out when empty, as for a fault in the object entry itself.
void LogDataError(std::string_view file, std::string_view object, std::string_view component,
                  const std::vector<std::string_view>& fieldPath, std::string_view message) {
    std::string where = fmt::format("[Data] {}: object '{}'", file, object);
    if (!component.empty()) where += fmt::format(", component '{}'", component);
    if (!fieldPath.empty()) {
        std::string path;
        for (const std::string_view part : fieldPath) (path += path.empty() ? "" : "/") += part;
        where += fmt::format(", field '{}'", path);
    }
    Log::Error(where + ": " + std::string(message));
}

// What both readers share: the file and place named in error lines, and assets and templates
// loaded through the resource cache.
class LocatedContext : public ReadContext {
public:
    LocatedContext(std::string file, ResourceCache& resources)
        : m_file(std::move(file)), m_resources(resources) {}

    void Error(std::string_view message) override {
        LogDataError(m_file, m_object, m_component, m_fieldPath, message);
    }
    std::shared_ptr<const Asset> LoadAsset(const std::string& path) override {
        std::string why;
        auto asset = m_resources.LoadAsset(path, &why);
        if (!asset) Error(why);
        return asset;
    }
    std::shared_ptr<const Template> LoadTemplate(const std::string& path) override {
        std::string why;
        auto tmpl = m_resources.LoadTemplate(path, &why);
        if (!tmpl) Error(why);
        return tmpl;
    }
    void EnterField(std::string_view name) override { m_fieldPath.push_back(name); }
    void LeaveField() override {
        if (!m_fieldPath.empty()) m_fieldPath.pop_back();
    }
    // Sets the place later error lines name, so it has to be called before reading anything that
    // may fail. Object and component are copied, so a rename afterwards does no harm; the field
    // path starts afresh.
    void At(std::string_view object, std::string_view component = {}) {
        m_object = object;
        m_component = component;
        m_fieldPath.clear();
    }
    const std::string& file() const { return m_file; }
    ResourceCache& resources() { return m_resources; }

private:
    std::string m_file;
    ResourceCache& m_resources;
    std::string m_object, m_component;
    std::vector<std::string_view> m_fieldPath;  // names owned by the document or plan being read
};

// The local ids of one file: a scene has thousands, and a tree node for each cost more than
// reading them. Open addressing; ids are positive, so 0 marks a free slot.
class LocalIds {
public:
    // False when the id is taken already.
    bool Insert(int id, Object* object) {
        // Keeps the table at most half full. Place stops at a match or a free slot, so a full
        // table would make it spin forever on a new id. With 64 slots, 32 ids fit; the 33rd gives
        // 66 > 64 and the table grows to 128 first.
        if ((m_count + 1) * 2 > m_slots.size()) Grow();
        Slot& slot = m_slots[Place(id)];
        if (slot.id == id) return false;
        slot = {id, object};
        ++m_count;
        return true;
    }
    Object* Find(int id) const {
        // Before the first Insert there are no slots, and the mask in Place would be meaningless.
        // Looking up 0 lands on a free slot and gives its null object.
        if (m_slots.empty()) return nullptr;
        const Slot& slot = m_slots[Place(id)];
        return slot.id == id ? slot.object : nullptr;
    }
    // In id order.
    std::vector<std::pair<int, Object*>> Sorted() const {
        std::vector<std::pair<int, Object*>> all;
        all.reserve(m_count);
        for (const Slot& slot : m_slots)
            if (slot.id) all.emplace_back(slot.id, slot.object);
        // Slot order follows the hash and the table's size; sorting gives an order that depends on
        // the ids alone.
        std::sort(all.begin(), all.end());
        return all;
    }

private:
    struct Slot {
        int id = 0;
        Object* object = nullptr;
    };
    // The slot holding id, or the free one where it would go.
    size_t Place(int id) const {
        // The size is 64 or a doubling of it, so size - 1 works as a bit mask and the sum below
        // wraps round the end. With 64 slots, ids 1 and 65 both start at slot 49; whichever comes
        // second goes to 50 if that is free.
        const size_t mask = m_slots.size() - 1;
        size_t i = (static_cast<uint32_t>(id) * 2654435761u) & mask;
        while (m_slots[i].id != 0 && m_slots[i].id != id) i = (i + 1) & mask;
        return i;
    }
    void Grow() {
        std::vector<Slot> old = std::move(m_slots);
        // A new size means a new mask, so each id has to be placed again rather than copied to its
        // old index.
        m_slots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        for (const Slot& slot : old)
            if (slot.id) m_slots[Place(slot.id)] = slot;
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

// The context for one file as used once. Each use of a template gets its own, so two copies may
// hold the same local ids without clashing, and a template's ids are not visible from the scene
// that uses it.
class FileContext final : public LocatedContext {
public:
    using LocatedContext::LocatedContext;

    void Error(std::string_view message) override {
        LocatedContext::Error(message);
        ++errors;
    }
    // Counted even when nothing is found: what matters to a recording is that the read asked.
    Object* ResolveLocal(int localId) override {
        ++resolves;
        return m_ids.Find(localId);
    }
    std::shared_ptr<const Template> LoadTemplate(const std::string& path) override {
        ++templateLoads;
        return LocatedContext::LoadTemplate(path);
    }
    // id: the entry's "id" member, if it has one.
    void Register(const Json* idMember, Object* object) {
        if (!idMember) return;
        const Json& id = *idMember;
        // The range is checked at 64 bits before the cast to int, so 2147483648 is refused instead
        // of turning into another id. Zero is refused because LocalIds uses it for a free slot.
        if (!id.is_number_integer() || id.get<int64_t>() <= 0 || id.get<int64_t>() > INT32_MAX) {
            Error("\"id\" must be a positive integer");
            return;
        }
        const int local = static_cast<int>(id.get<int64_t>());
        // On a duplicate the first holder keeps the id and the later one stays unregistered,
        // though it is still built.
        if (!m_ids.Insert(local, object)) Error(fmt::format("duplicate id {}", local));
    }
    const LocalIds& ids() const { return m_ids; }

    int errors = 0;
    // Counted so that a recorded read knows whether it named the copy's own objects, or a template
    // (a plan holding templates could keep a template alive through itself).
    int resolves = 0;
    int templateLoads = 0;

private:
    LocalIds m_ids;
};

// Reads the fields of a copy made from a plan that name local ids; error lines as a file's.
class CopyContext final : public LocatedContext {
public:
    using LocatedContext::LocatedContext;

    Object* ResolveLocal(int localId) override {
        // A plain list searched from the front; BuildFromPlan fills it from the plan's ids once
        // per copy, and just when some field needs it.
        for (const auto& [id, object] : ids)
            if (id == localId) return object;
        return nullptr;
    }
    // If a read returns without leaving a field it entered, depth stays above 0, and BuildFromPlan
    // then sets the place anew before the next read.
    void EnterField(std::string_view name) override {
        ++depth;
        LocatedContext::EnterField(name);
    }
    void LeaveField() override {
        --depth;
        LocatedContext::LeaveField();
    }

    std::vector<std::pair<int, Object*>> ids;
    int placedPart = -1;  // the part the place was last set for
    int depth = 0;        // fields entered and not left since then
};

// One component's fields waiting for the second pass. Nothing here is owned: fields points into
// the scene's document or a template's, and the latter lives on in the cache after BuildObject
// lets go of the template.
struct PendingFields {
    Component* component;
    const TypeInfo* type;
    const Json* fields;
    FileContext* ctx;
    // The object's name when its fields were met (error lines name it so even if an entry that uses
    // its template renames it): a string of the document being built, or a literal.
    std::string_view objectName;
};

}  // namespace

// Builds one object entry and its children. Friends of GameObject/Component reach their internals
// through this class, so the work lives in a nested helper.
class SceneBuilderWork {
public:
    explicit SceneBuilderWork(ResourceCache& resources) : m_resources(resources) {}

    FileContext& NewContext(const std::string& file) {
        // Held by pointer, so a context keeps its address while the vector grows; queued fields
        // and the running BuildObject calls refer to it. All are kept to the end for ErrorCount.
        m_contexts.push_back(std::make_unique<FileContext>(file, m_resources));
        return *m_contexts.back();
    }

    // nameOut, when given, receives the view objectName of PendingFields wants for the object.
    GameObject* BuildObject(const Json& entry, FileContext& ctx, Scene* scene, Transform* parent, int depth,
                            std::string_view* nameOut = nullptr);
    void ReadAllFields();
    GameObject* BuildCopy(const Template& tmpl, Scene* scene, Transform* parent);
    int ErrorCount() const {
        int total = 0;
        for (const auto& ctx : m_contexts) total += ctx->errors;
        return total;
    }

private:
    // The first copy of a template being taken down as a plan while it is built from the document.
    struct Recording {
        // objects matches plan.nodes and parts matches plan.parts index by index, which is how a
        // pointer met during the build is turned into a number in the plan.
        TemplatePlan plan;
        Transform* parent = nullptr;
        FileContext* ctx = nullptr;  // the template's own file
        std::vector<GameObject*> objects;
        std::vector<Component*> parts;
        // Once set, the copy is still built to the end and just the plan is given up.
        bool failed = false;
    };

    // components and children: how many the object will hold, when known (a plan's copies).
    GameObject* NewObject(const std::string& name, Scene* scene, Transform* parent, size_t components = 1,
                          size_t children = 0);
    // name: the view of the object's name so far, replaced when the entry renames it.
    void ApplyObjectFields(GameObject* go, const EntryMembers& entry, FileContext& ctx,
                           std::string_view& name);
    void AddComponents(GameObject* go, const EntryMembers& entry, std::string_view name, FileContext& ctx);
    void ReadFieldsRecorded(const PendingFields& p);
    // The plan's node of go when it is the object being built last, else null.
    TemplatePlan::Node* RecordedNode(const GameObject* go);
    bool FinishRecording(const Template& tmpl, GameObject* root);
    GameObject* BuildFromPlan(const TemplatePlan& plan, Scene* scene, Transform* parent);

    ResourceCache& m_resources;
    std::vector<std::unique_ptr<FileContext>> m_contexts;
    std::vector<PendingFields> m_pending;
    std::vector<std::string> m_templateChain;  // templates being built, to refuse cycles
    std::unique_ptr<Recording> m_recording;
};

// Answers for the newest object alone, because plan.parts must stay grouped in the order of
// plan.nodes. Work on an object after its children were built would break that grouping.
TemplatePlan::Node* SceneBuilderWork::RecordedNode(const GameObject* go) {
    if (!m_recording || m_recording->failed || m_recording->objects.empty() ||
        m_recording->objects.back() != go)
        return nullptr;
    return &m_recording->plan.nodes.back();
}

GameObject* SceneBuilderWork::NewObject(const std::string& name, Scene* scene, Transform* parent,
                                        size_t components, size_t children) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(name, components));
    GameObject* go = owned.get();
    if (children > 0) go->m_transform->m_children.reserve(children);
    // Both stay false while the tree is incomplete; SceneBuilder::WakeUp marks the tree live and
    // then updates its active state.
    go->m_lifecycleLive = false;
    go->m_activeInHierarchy = false;
    Engine::Get().Adopt(std::move(owned));
    if (Recording* rec = m_recording.get(); rec && !rec->failed) {
        // -1 stands for the parent the copy is placed under, and just the first object may have
        // it. Any later object must hang under one already recorded; a parent from elsewhere, or
        // none, could not be replayed, so the recording fails.
        int parentNode = -1;
        if (!rec->objects.empty() || parent != rec->parent) {
            const auto& objects = rec->objects;
            const auto at =
                parent ? std::find(objects.begin(), objects.end(), &parent->gameObject()) : objects.end();
            if (at == objects.end())
                rec->failed = true;
            else
                parentNode = static_cast<int>(at - objects.begin());
        }
        rec->objects.push_back(go);
        rec->plan.nodes.push_back({name, parentNode});
    }
    // A child takes its scene from its parent, so the scene argument counts for parentless objects
    // alone. With neither parent nor scene the object is in no scene's root list.
    if (parent) {
        go->m_transform->m_parent = parent;
        parent->m_children.push_back(go->m_transform);
        go->m_scene = parent->gameObject().scene();
    } else {
        go->m_scene = scene;
        if (scene) scene->AddRoot(go);
    }
    return go;
}

// Sets what the entry gives and leaves the rest, so for a template's object this lays the entry's
// values over the template's own. While recording, the resulting values are noted together with a
// flag for each that was set, and a replay needs no JSON for them.
void SceneBuilderWork::ApplyObjectFields(GameObject* go, const EntryMembers& entry, FileContext& ctx,
                                         std::string_view& name) {
    TemplatePlan::Node* rec = RecordedNode(go);
    // A change to an object that is no longer the newest has no node to be noted in, so a plan
    // would miss it. The bare entry BuildCopy makes sets none of these and passes.
    if (m_recording && !rec &&
        (entry.name || entry.active || entry.position || entry.rotation || entry.scale))
        m_recording->failed = true;
    if (entry.name) {
        if (entry.name->is_string()) {
            const std::string& given = entry.name->get_ref<const std::string&>();
            go->SetName(given);
            name = given;
        } else {
            // Placed at this object, not at whatever the previous fault was read from.
            ctx.At(go->name());
            ctx.Error("\"name\" must be a string");
        }
    }
    // Set again after a possible rename, so the faults below are reported under the new name.
    ctx.At(go->name());
    if (entry.active) {
        bool active = true;
        ReadValue(*entry.active, active, ctx);
        go->m_activeSelf = active;
        if (rec) {
            rec->setActive = true;
            rec->active = active;
        }
    }
    Transform& t = go->transform();
    if (entry.position) {
        // Starts from the present value, so a read that stores nothing leaves the object where it
        // was. Rotation and scale do the same.
        Vec3 p = t.localPosition();
        ReadValue(*entry.position, p, ctx);
        t.SetLocalPosition(p);
        if (rec) {
            rec->setPosition = true;
            rec->position = p;
        }
    }
    if (entry.rotation) {
        Quat q = t.localRotation();
        ReadValue(*entry.rotation, q, ctx);
        t.SetLocalRotation(q);
        if (rec) {
            rec->setRotation = true;
            rec->rotation = q;
        }
    }
    if (entry.scale) {
        Vec3 s = t.localScale();
        // A lone number such as 2 goes through Vec3(2) instead of ReadValue, which handles the
        // other forms.
        if (entry.scale->is_number()) {
            const float k = entry.scale->get<float>();
            s = Vec3(k);
        } else {
            ReadValue(*entry.scale, s, ctx);
        }
        t.SetLocalScale(s);
        if (rec) {
            rec->setScale = true;
            rec->scale = s;
        }
    }
    if (rec) rec->name = go->name();
}

// A faulty entry in the list is reported and skipped, and the ones after it are still added.
// Components are created now, but their fields are just queued.
void SceneBuilderWork::AddComponents(GameObject* go, const EntryMembers& entry, std::string_view name,
                                     FileContext& ctx) {
    if (!entry.components) return;
    const Json& list = *entry.components;
    if (!list.is_array()) {
        ctx.Error("\"components\" must be an array");
        return;
    }
    for (const Json& c : list) {
        // Error lines before the type is known name the object only.
        if (!c.is_object()) {
            ctx.At(go->name());
            ctx.Error("a component needs a \"type\"");
            continue;
        }
        const ComponentMembers members(c);
        if (!members.type || !members.type->is_string()) {
            ctx.At(go->name());
            ctx.Error("a component needs a \"type\"");
            continue;
        }
        const std::string& typeName = members.type->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->addComponent) {
            ctx.At(go->name());
            ctx.Error(fmt::format("unknown component type '{}'", typeName));
            continue;
        }
        Component* component = type->addComponent(*go);
        TemplatePlan::Part* part = nullptr;
        if (m_recording && !m_recording->failed) {
            if (RecordedNode(go)) {
                m_recording->parts.push_back(component);
                // The part belongs to the newest object, hence size - 1. The pointer taken next is
                // good until plan.parts grows again, so it is used within this turn of the loop
                // alone.
                m_recording->plan.parts.push_back({type, static_cast<int>(m_recording->objects.size()) - 1});
                part = &m_recording->plan.parts.back();
            } else {
                m_recording->failed = true;
            }
        }
        ctx.At(go->name(), typeName);
        if (members.enabled) {
            bool enabled = true;
            ReadValue(*members.enabled, enabled, ctx);
            component->m_enabled = enabled;
            if (part) {
                part->setEnabled = true;
                part->enabled = enabled;
            }
        }
        ctx.Register(members.id, component);
        if (members.fields) m_pending.push_back({component, type, members.fields, &ctx, name});
        if (members.unknown)
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "type" && it.key() != "id" && it.key() != "enabled" && it.key() != "fields")
                    ctx.Error(fmt::format("unknown key '{}' (fields go under \"fields\")", it.key()));
    }
}

// Returns null for an entry that is no object or lies too deep; other faults are reported and
// something is still built. Objects are made parent first, then components, then children, and a
// plan relies on that order.
GameObject* SceneBuilderWork::BuildObject(const Json& entry, FileContext& ctx, Scene* scene,
                                          Transform* parent, int depth, std::string_view* nameOut) {
    if (!entry.is_object()) {
        ctx.At("?");
        ctx.Error("an object entry must be a JSON object");
        return nullptr;
    }
    const EntryMembers members(entry);
    if (depth > kMaxDepth) {
        ctx.At(members.NameOr("?"));
        ctx.Error("objects nest too deeply");
        return nullptr;
    }
    GameObject* go = nullptr;
    std::string_view name;
    // A template inside the one being taken down: such copies are built from the document.
    if (m_recording && depth > 0 && members.templatePath) m_recording->failed = true;
    if (members.templatePath) {
        const Json& pathJson = *members.templatePath;
        // No object exists yet, so faults in the path are reported under the entry's own name, or
        // "?" without one.
        ctx.At(members.NameOr("?"));
        std::shared_ptr<const Template> tmpl;
        if (!pathJson.is_string()) {
            ctx.Error("\"template\" must be a path");
        } else {
            const std::string& path = pathJson.get_ref<const std::string&>();
            // The chain holds just the templates now being built. If a uses b and b uses a, the
            // second a is refused, while two siblings may both use b, since its path is popped
            // after each.
            if (std::find(m_templateChain.begin(), m_templateChain.end(), path) != m_templateChain.end())
                ctx.Error(fmt::format("template '{}' contains itself", path));
            else
                tmpl = ctx.LoadTemplate(path);
        }
        if (tmpl) {
            const Json& objects = tmpl->document()["objects"];
            m_templateChain.push_back(tmpl->path());
            FileContext& inner = NewContext(
                m_resources.contentRoot().empty() ? tmpl->path() : "templates/" + tmpl->path() + ".json");
            if (m_recording && depth == 0) {
                m_recording->ctx = &inner;
                m_recording->plan.file = inner.file();
            }
            // The template's root goes straight under parent: the entry using the template adds no
            // object of its own. name comes back as the name the template gave that root.
            go = BuildObject(objects[0], inner, scene, parent, depth + 1, &name);
            m_templateChain.pop_back();
        }
        if (!go) {
            // An object named "?" takes the place of a template that could not be built, so the
            // entry's own fields, id, components and children still have somewhere to go.
            go = NewObject("?", scene, parent);
            name = "?";
        }
        // Comes after the template's values, so the entry's win. If it renames "Car" to "Taxi",
        // faults in the template's own component fields still say 'Car', while those in overrides
        // say 'Taxi'.
        ApplyObjectFields(go, members, ctx, name);
        // Registered with the file that holds the entry; an id the template gives the same object
        // stays in the template's own context.
        ctx.Register(members.id, go);
        // Field overrides of the template's components: {"TypeName": {fields}}.
        if (members.overrides) {
            const Json& overrides = *members.overrides;
            if (!overrides.is_object()) {
                ctx.Error("\"overrides\" must be an object of component types");
            } else {
                for (auto it = overrides.begin(); it != overrides.end(); ++it) {
                    const TypeInfo* type = TypeRegistry::Find(it.key());
                    Component* target = nullptr;
                    // Just the template's root object is searched, not its children, and the first
                    // component of that exact type is taken.
                    for (const auto& c : go->components())
                        if (TypeRegistry::FindFor(*c) == type) {
                            target = c.get();
                            break;
                        }
                    if (!type || !target) {
                        ctx.Error(fmt::format("override for '{}', which the template's object does not have",
                                              it.key()));
                        continue;
                    }
                    // Queued behind the template's own fields for this component, which the inner
                    // BuildObject has already added. ReadAllFields goes in queue order, so the
                    // override is read last and wins.
                    m_pending.push_back({target, type, &it.value(), &ctx, name});
                }
            }
        }
        // Must follow the overrides: a component this entry adds itself is then not mistaken for
        // one of the template's.
        AddComponents(go, members, name, ctx);
    } else {
        name = members.NameOr("GameObject");
        go = NewObject(std::string(name), scene, parent);
        ApplyObjectFields(go, members, ctx, name);
        ctx.Register(members.id, go);
        AddComponents(go, members, name, ctx);
    }
    if (members.children) {
        const Json& children = *members.children;
        if (!children.is_array()) {
            ctx.At(go->name());
            ctx.Error("\"children\" must be an array");
        } else {
            for (const Json& child : children) BuildObject(child, ctx, scene, &go->transform(), depth + 1);
        }
    }
    if (nameOut) *nameOut = name;
    return go;
}

// The second pass, to be run once when the whole tree stands and all ids are registered. A
// "fields" value that is no object is reported, and that component keeps the values it was made
// with.
void SceneBuilderWork::ReadAllFields() {
    for (const PendingFields& p : m_pending) {
        p.ctx->At(p.objectName, p.type->name);
        if (!p.fields->is_object()) {
            p.ctx->Error("\"fields\" must be an object");
            continue;
        }
        if (m_recording && !m_recording->failed)
            ReadFieldsRecorded(p);
        else
            ReadStruct(*p.fields, *p.type, p.type->castComponent(p.component), *p.ctx);
    }
    m_pending.clear();
}

// ReadStruct, taking each read down: its value is kept when the read named no local id and no
// template.
void SceneBuilderWork::ReadFieldsRecorded(const PendingFields& p) {
    Recording& rec = *m_recording;
    const auto at = std::find(rec.parts.begin(), rec.parts.end(), p.component);
    // Fields from another file, or for a component that was not recorded, cannot go into the plan.
    // They are still read below, because this copy needs them.
    if (p.ctx != rec.ctx || at == rec.parts.end()) rec.failed = true;
    const int part = static_cast<int>(at - rec.parts.begin());
    FileContext& ctx = *p.ctx;
    void* object = p.type->castComponent(p.component);
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const FieldInfo* field = p.type->FindField(it.key());
        ctx.EnterField(it.key());
        if (!field) {
            ctx.Error("unknown field");
            ctx.LeaveField();
            continue;
        }
        // Unchanged counts after the read mean the value holds no pointer to this copy's objects
        // and no template, so it may be shared by later copies.
        const int resolvesBefore = ctx.resolves, loadsBefore = ctx.templateLoads;
        field->read(object, it.value(), ctx);
        ctx.LeaveField();
        if (rec.failed) continue;
        // Without a kept value the step still points at the JSON, which a replay reads again for
        // its own objects. That JSON belongs to the template, as does the plan.
        TemplatePlan::Step step{part, field, &it.value(), it.key(), nullptr};
        if (field->keep && ctx.resolves == resolvesBefore && ctx.templateLoads == loadsBefore)
            step.kept = field->keep(object);
        rec.plan.steps.push_back(std::move(step));
    }
}

bool SceneBuilderWork::FinishRecording(const Template& tmpl, GameObject* root) {
    Recording& rec = *m_recording;
    // Any error in the build rules out a plan, so the next copy is read from the document again
    // and reports its faults too.
    if (rec.failed || !rec.ctx || ErrorCount() > 0 || rec.objects.empty() || rec.objects.front() != root)
        return false;
    // Turns each local id from a pointer into an index of a node or part. An id held by anything
    // else could not be found in another copy, so the plan is dropped.
    for (const auto& [local, object] : rec.ctx->ids().Sorted()) {
        TemplatePlan::LocalId id{local, -1, -1};
        if (const auto node = std::find(rec.objects.begin(), rec.objects.end(), object);
            node != rec.objects.end())
            id.node = static_cast<int>(node - rec.objects.begin());
        else if (const auto part = std::find(rec.parts.begin(), rec.parts.end(), object);
                 part != rec.parts.end())
            id.part = static_cast<int>(part - rec.parts.begin());
        else
            return false;
        rec.plan.ids.push_back(id);
    }
    // Counts what each node will hold, so a replay can reserve room. Parents -1, 0, 0 give node 0
    // two children.
    for (const TemplatePlan::Part& part : rec.plan.parts) ++rec.plan.nodes[part.node].components;
    for (const TemplatePlan::Node& node : rec.plan.nodes)
        if (node.parent >= 0) ++rec.plan.nodes[node.parent].children;
    tmpl.m_plan = std::make_shared<const TemplatePlan>(std::move(rec.plan));
    return true;
}

// Replays the plan if there is one, else builds from the document, recording on the first try. A
// template the cache no longer holds is neither replayed nor recorded; its path is built from
// whatever the cache loads for it.
GameObject* SceneBuilderWork::BuildCopy(const Template& tmpl, Scene* scene, Transform* parent) {
    // Only the cache's own template is what building by its path would read.
    const bool current = m_resources.LoadedTemplate(tmpl.path()) == &tmpl;
    if (current && tmpl.m_plan) return BuildFromPlan(*tmpl.m_plan, scene, parent);
    if (current && !tmpl.m_planTried) {
        // Set before the outcome is known: a template that cannot be recorded is tried once and
        // not on every copy.
        tmpl.m_planTried = true;
        m_recording = std::make_unique<Recording>();
        m_recording->parent = parent;
    }
    // Goes through the same path as a scene entry that uses the template, so the cycle check and
    // the ids work alike.
    const Json entry = Json{{"template", tmpl.path()}};
    FileContext& ctx = NewContext("templates/" + tmpl.path() + ".json");
    GameObject* go = BuildObject(entry, ctx, scene, parent, 0);
    ReadAllFields();
    if (m_recording) {
        FinishRecording(tmpl, go);
        m_recording.reset();
    }
    return go;
}

GameObject* SceneBuilderWork::BuildFromPlan(const TemplatePlan& plan, Scene* scene, Transform* parent) {
    std::vector<GameObject*> objects;
    std::vector<Component*> parts;
    objects.reserve(plan.nodes.size());
    parts.reserve(plan.parts.size());
    size_t nextPart = 0;
    for (const TemplatePlan::Node& node : plan.nodes) {
        // Nodes are stored parent first, so objects[node.parent] has been made by now; a negative
        // parent means the place the caller chose.
        GameObject* go =
            NewObject(node.name, scene, node.parent < 0 ? parent : &objects[node.parent]->transform(),
                      static_cast<size_t>(node.components), static_cast<size_t>(node.children));
        if (node.setActive) go->m_activeSelf = node.active;
        Transform& t = go->transform();
        if (node.setPosition) t.SetLocalPosition(node.position);
        if (node.setRotation) t.SetLocalRotation(node.rotation);
        if (node.setScale) t.SetLocalScale(node.scale);
        // objects.size() is this node's index until the object is pushed below. Parts lie in node
        // order, so one running position is enough: for parts of nodes 0, 0, 2, node 0 takes two,
        // node 1 none and node 2 the last.
        for (; nextPart < plan.parts.size() && plan.parts[nextPart].node == static_cast<int>(objects.size());
             ++nextPart) {
            const TemplatePlan::Part& part = plan.parts[nextPart];
            Component* component = part.type->addComponent(*go);
            if (part.setEnabled) component->m_enabled = part.enabled;
            parts.push_back(component);
        }
        objects.push_back(go);
    }
    std::unique_ptr<CopyContext> ctx;  // only for reads that name local ids
    int castPart = -1;
    void* cast = nullptr;
    // Runs after all objects and parts exist, so a field can name one that comes later in the
    // plan.
    for (const TemplatePlan::Step& step : plan.steps) {
        const TemplatePlan::Part& part = plan.parts[step.part];
        // Steps of one component follow each other, so the cast is done again just when the part
        // changes.
        if (step.part != castPart) {
            castPart = step.part;
            cast = part.type->castComponent(parts[step.part]);
        }
        if (step.kept) {
            step.field->give(cast, step.kept.get());
            continue;
        }
        if (!ctx) {
            ctx = std::make_unique<CopyContext>(plan.file, m_resources);
            ctx->ids.reserve(plan.ids.size());
            // The plan knows ids by index; here each is tied to the object or component of this
            // copy, so references stay inside it.
            for (const TemplatePlan::LocalId& id : plan.ids)
                ctx->ids.emplace_back(id.id, id.node >= 0 ? static_cast<Object*>(objects[id.node])
                                                          : static_cast<Object*>(parts[id.part]));
        }
        // The place is named once per component; a read leaves the field path as it found it.
        if (step.part != ctx->placedPart || ctx->depth != 0) {
            ctx->At(plan.nodes[part.node].name, part.type->name);
            ctx->placedPart = step.part;
            ctx->depth = 0;
        }
        ctx->EnterField(step.key);
        step.field->read(cast, *step.value, *ctx);
        ctx->LeaveField();
    }
    return objects.empty() ? nullptr : objects.front();
}

// Reads the "objects" entries in order and returns the roots that could be built, leaving them
// dormant. errors, when given, is set on both ways out and includes faults met in the templates
// used.
std::vector<GameObject*> SceneBuilder::Build(const Json& document, const std::string& fileName, Scene* scene,
                                             Transform* parent, ResourceCache& resources, int* errors) {
    std::vector<GameObject*> roots;
    SceneBuilderWork work(resources);
    FileContext& ctx = work.NewContext(fileName);
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        ctx.At("-");
        ctx.Error("the file needs an \"objects\" array");
        if (errors) *errors = work.ErrorCount();
        return roots;
    }
    for (const Json& entry : document["objects"])
        if (GameObject* go = work.BuildObject(entry, ctx, scene, parent, 0)) roots.push_back(go);
    // Waits for the last root entry, because a field may name an object in any of them.
    work.ReadAllFields();
    if (errors) *errors = work.ErrorCount();
    return roots;
}

std::vector<GameObject*> SceneBuilder::BuildFromDocument(Json& document, size_t textBytes,
                                                         const std::string& fileName, Scene* scene,
                                                         Transform* parent, ResourceCache& resources,
                                                         int* errors) {
    // Refused here with the message for broken JSON; Build would complain of a missing "objects"
    // array instead.
    if (document.is_discarded()) {
        Log::Error(fmt::format("[Data] {}: not valid JSON; the file is refused", fileName));
        if (errors) *errors = 1;
        return {};
    }
    std::vector<GameObject*> roots = Build(document, fileName, scene, parent, resources, errors);
    // The document may go now: the worker that held pointers into it ended with Build. The
    // caller's document is empty afterwards.
    LargeDocument::Release(document, textBytes);
    return roots;
}

std::vector<GameObject*> SceneBuilder::BuildFromText(const std::string& text, const std::string& fileName,
                                                     Scene* scene, Transform* parent,
                                                     ResourceCache& resources, int* errors) {
    Json document = LargeDocument::Parse(text);
    return BuildFromDocument(document, text.size(), fileName, scene, parent, resources, errors);
}

GameObject* SceneBuilder::BuildCopy(const Template& tmpl, Scene* scene, Transform* parent,
                                    ResourceCache& resources) {
    SceneBuilderWork work(resources);
    return work.BuildCopy(tmpl, scene, parent);
}

void SceneBuilder::WakeUp(GameObject* root) {
    // A local class has the access rights of the function around it, which lets Tree set the
    // private flag, and a static function can call itself.
    struct Live {
        static void Tree(GameObject* go) {
            go->m_lifecycleLive = true;
            for (Transform* child : go->transform().children()) Tree(&child->gameObject());
        }
    };
    // The whole tree is marked live before the root's active state is updated, so no part of it
    // still counts as being built at that moment.
    Live::Tree(root);
    const Transform* parent = root->transform().parent();
    // An object without a parent is treated as standing under an active one.
    root->UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
}

}  // namespace engine
