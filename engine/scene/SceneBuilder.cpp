#include "engine/scene/SceneBuilder.h"

#include <fmt/format.h>

#include <map>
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

namespace engine {
namespace {

constexpr int kMaxDepth = 64;  // nesting of objects and templates; deeper data is refused

class FileContext final : public ReadContext {
public:
    FileContext(std::string file, ResourceCache& resources)
        : m_file(std::move(file)), m_resources(resources) {}

    void Error(std::string_view message) override {
        std::string where = fmt::format("[Data] {}: object '{}'", m_file, m_object);
        if (!m_component.empty()) where += fmt::format(", component '{}'", m_component);
        if (!m_fieldPath.empty()) {
            std::string path;
            for (const std::string_view part : m_fieldPath) (path += path.empty() ? "" : "/") += part;
            where += fmt::format(", field '{}'", path);
        }
        Log::Error(where + ": " + std::string(message));
        ++errors;
    }
    Object* ResolveLocal(int localId) override {
        auto it = m_ids.find(localId);
        return it == m_ids.end() ? nullptr : it->second;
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
    void EnterField(std::string_view name) override { m_fieldPath.emplace_back(name); }
    void LeaveField() override {
        if (!m_fieldPath.empty()) m_fieldPath.pop_back();
    }

    void At(std::string object, std::string component = {}) {
        m_object = std::move(object);
        m_component = std::move(component);
        m_fieldPath.clear();
    }
    void Register(const Json& entry, Object* object) {
        if (!entry.contains("id")) return;
        const Json& id = entry["id"];
        if (!id.is_number_integer() || id.get<int64_t>() <= 0 || id.get<int64_t>() > INT32_MAX) {
            Error("\"id\" must be a positive integer");
            return;
        }
        const int local = static_cast<int>(id.get<int64_t>());
        if (m_ids.count(local)) {
            Error(fmt::format("duplicate id {}", local));
            return;
        }
        m_ids[local] = object;
    }
    const std::string& file() const { return m_file; }
    ResourceCache& resources() { return m_resources; }

    int errors = 0;

private:
    std::string m_file;
    ResourceCache& m_resources;
    std::map<int, Object*> m_ids;
    std::string m_object, m_component;
    std::vector<std::string_view> m_fieldPath;  // names owned by the document being read
};

struct PendingFields {
    Component* component;
    const TypeInfo* type;
    const Json* fields;
    FileContext* ctx;
    std::string objectName;
};

}  // namespace

// Builds one object entry and its children. Friends of GameObject/Component reach their internals
// through this class, so the work lives in a nested helper.
class SceneBuilderWork {
public:
    explicit SceneBuilderWork(ResourceCache& resources) : m_resources(resources) {}

    FileContext& NewContext(const std::string& file) {
        m_contexts.push_back(std::make_unique<FileContext>(file, m_resources));
        return *m_contexts.back();
    }

    GameObject* BuildObject(const Json& entry, FileContext& ctx, Scene* scene, Transform* parent, int depth);
    void ReadAllFields();
    int ErrorCount() const {
        int total = 0;
        for (const auto& ctx : m_contexts) total += ctx->errors;
        return total;
    }

private:
    GameObject* NewObject(const std::string& name, Scene* scene, Transform* parent);
    void ApplyObjectFields(GameObject* go, const Json& entry, FileContext& ctx);
    void AddComponents(GameObject* go, const Json& entry, FileContext& ctx);

    ResourceCache& m_resources;
    std::vector<std::unique_ptr<FileContext>> m_contexts;
    std::vector<PendingFields> m_pending;
    std::vector<std::string> m_templateChain;  // templates being built, to refuse cycles
};

GameObject* SceneBuilderWork::NewObject(const std::string& name, Scene* scene, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(name));
    GameObject* go = owned.get();
    go->m_lifecycleLive = false;
    go->m_activeInHierarchy = false;
    Engine::Get().Adopt(std::move(owned));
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

void SceneBuilderWork::ApplyObjectFields(GameObject* go, const Json& entry, FileContext& ctx) {
    if (entry.contains("name")) {
        if (entry["name"].is_string())
            go->SetName(entry["name"].get<std::string>());
        else
            ctx.Error("\"name\" must be a string");
    }
    ctx.At(go->name());
    if (entry.contains("active")) {
        bool active = true;
        ReadValue(entry["active"], active, ctx);
        go->m_activeSelf = active;
    }
    Transform& t = go->transform();
    if (entry.contains("position")) {
        Vec3 p = t.localPosition();
        ReadValue(entry["position"], p, ctx);
        t.SetLocalPosition(p);
    }
    if (entry.contains("rotation")) {
        Quat q = t.localRotation();
        ReadValue(entry["rotation"], q, ctx);
        t.SetLocalRotation(q);
    }
    if (entry.contains("scale")) {
        Vec3 s = t.localScale();
        if (entry["scale"].is_number()) {
            const float k = entry["scale"].get<float>();
            s = Vec3(k);
        } else {
            ReadValue(entry["scale"], s, ctx);
        }
        t.SetLocalScale(s);
    }
}

void SceneBuilderWork::AddComponents(GameObject* go, const Json& entry, FileContext& ctx) {
    if (!entry.contains("components")) return;
    const Json& list = entry["components"];
    if (!list.is_array()) {
        ctx.Error("\"components\" must be an array");
        return;
    }
    for (const Json& c : list) {
        ctx.At(go->name());
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.Error("a component needs a \"type\"");
            continue;
        }
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->addComponent) {
            ctx.Error(fmt::format("unknown component type '{}'", typeName));
            continue;
        }
        Component* component = type->addComponent(*go);
        ctx.At(go->name(), typeName);
        if (c.contains("enabled")) {
            bool enabled = true;
            ReadValue(c["enabled"], enabled, ctx);
            component->m_enabled = enabled;
        }
        ctx.Register(c, component);
        if (c.contains("fields")) m_pending.push_back({component, type, &c["fields"], &ctx, go->name()});
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "type" && it.key() != "id" && it.key() != "enabled" && it.key() != "fields")
                ctx.Error(fmt::format("unknown key '{}' (fields go under \"fields\")", it.key()));
    }
}

GameObject* SceneBuilderWork::BuildObject(const Json& entry, FileContext& ctx, Scene* scene,
                                          Transform* parent, int depth) {
    if (!entry.is_object()) {
        ctx.At("?");
        ctx.Error("an object entry must be a JSON object");
        return nullptr;
    }
    if (depth > kMaxDepth) {
        ctx.At(entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : "?");
        ctx.Error("objects nest too deeply");
        return nullptr;
    }
    GameObject* go = nullptr;
    if (entry.contains("template")) {
        const Json& pathJson = entry["template"];
        ctx.At(entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : "?");
        std::shared_ptr<const Template> tmpl;
        if (!pathJson.is_string()) {
            ctx.Error("\"template\" must be a path");
        } else {
            const std::string path = pathJson.get<std::string>();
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
            go = BuildObject(objects[0], inner, scene, parent, depth + 1);
            m_templateChain.pop_back();
        }
        if (!go) go = NewObject("?", scene, parent);
        ApplyObjectFields(go, entry, ctx);
        ctx.Register(entry, go);
        // Field overrides of the template's components: {"TypeName": {fields}}.
        if (entry.contains("overrides")) {
            const Json& overrides = entry["overrides"];
            if (!overrides.is_object()) {
                ctx.Error("\"overrides\" must be an object of component types");
            } else {
                for (auto it = overrides.begin(); it != overrides.end(); ++it) {
                    const TypeInfo* type = TypeRegistry::Find(it.key());
                    Component* target = nullptr;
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
                    m_pending.push_back({target, type, &it.value(), &ctx, go->name()});
                }
            }
        }
        AddComponents(go, entry, ctx);
    } else {
        go = NewObject(entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>()
                                                                           : "GameObject",
                       scene, parent);
        ApplyObjectFields(go, entry, ctx);
        ctx.Register(entry, go);
        AddComponents(go, entry, ctx);
    }
    if (entry.contains("children")) {
        const Json& children = entry["children"];
        if (!children.is_array()) {
            ctx.At(go->name());
            ctx.Error("\"children\" must be an array");
        } else {
            for (const Json& child : children) BuildObject(child, ctx, scene, &go->transform(), depth + 1);
        }
    }
    return go;
}

void SceneBuilderWork::ReadAllFields() {
    for (const PendingFields& p : m_pending) {
        p.ctx->At(p.objectName, p.type->name);
        if (!p.fields->is_object()) {
            p.ctx->Error("\"fields\" must be an object");
            continue;
        }
        ReadStruct(*p.fields, *p.type, p.type->castComponent(p.component), *p.ctx);
    }
    m_pending.clear();
}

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
    work.ReadAllFields();
    if (errors) *errors = work.ErrorCount();
    return roots;
}

std::vector<GameObject*> SceneBuilder::BuildFromText(const std::string& text, const std::string& fileName,
                                                     Scene* scene, Transform* parent,
                                                     ResourceCache& resources, int* errors) {
    Json document = LargeDocument::Parse(text);
    if (document.is_discarded()) {
        Log::Error(fmt::format("[Data] {}: not valid JSON; the file is refused", fileName));
        if (errors) *errors = 1;
        return {};
    }
    std::vector<GameObject*> roots = Build(document, fileName, scene, parent, resources, errors);
    LargeDocument::Release(document, text.size());
    return roots;
}

void SceneBuilder::WakeUp(GameObject* root) {
    struct Live {
        static void Tree(GameObject* go) {
            go->m_lifecycleLive = true;
            for (Transform* child : go->transform().children()) Tree(&child->gameObject());
        }
    };
    Live::Tree(root);
    const Transform* parent = root->transform().parent();
    root->UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
}

}  // namespace engine
