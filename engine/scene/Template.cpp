/*
 * Turns a template into live objects in two steps: SceneBuilder builds the copy asleep, then
 * WakeUp runs once any given pose is set. The member functions do this work; the free functions
 * forward to them and return null for an empty reference.
 */
#include "engine/scene/Template.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"

namespace engine {

Template::Template(std::string path, std::shared_ptr<const Json> document)
    : m_path(std::move(path)), m_document(std::move(document)) {}

namespace {
// Builds a copy asleep, so the caller can place it before Awake and OnEnable see it.
GameObject* BuildAsleep(const Template& tmpl, Transform* parent) {
    Engine& engine = Engine::Get();
    // A parent's scene wins over the active one; when that yields no scene, the copy joins the
    // persistent set.
    Scene* scene = parent ? parent->gameObject().scene() : engine.scenes().GetActiveScene();
    if (!scene) scene = &engine.scenes().persistentSet();
    return SceneBuilder::BuildCopy(tmpl, scene, parent, engine.resources());
}
}  // namespace

GameObject* Template::Instantiate(Transform* parent) const {
    GameObject* go = BuildAsleep(*this, parent);
    if (go) SceneBuilder::WakeUp(go);
    return go;
}

GameObject* Template::Instantiate(Transform* parent, const Vec3& position, const Quat& rotation,
                                  bool worldSpace) const {
    GameObject* go = BuildAsleep(*this, parent);
    if (!go) return nullptr;
    // Under a parent moved only to x = 10, position x = 1 ends at world x = 1 here, but at 11
    // through the local setters.
    if (worldSpace) {
        go->transform().SetPosition(position);
        go->transform().SetRotation(rotation);
    } else {
        go->transform().SetLocalPosition(position);
        go->transform().SetLocalRotation(rotation);
    }
    SceneBuilder::WakeUp(go);
    return go;
}

GameObject* Instantiate(const TemplateRef& ref, Transform* parent) {
    return ref.value ? ref.value->Instantiate(parent) : nullptr;
}

GameObject* Instantiate(const TemplateRef& ref, Transform* parent, const Vec3& position,
                        const Quat& rotation) {
    // worldSpace keeps its default of true, so the pose is in world space even under a parent.
    return ref.value ? ref.value->Instantiate(parent, position, rotation) : nullptr;
}

}  // namespace engine
