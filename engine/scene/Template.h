#pragma once
// A template (prefab): an object tree read from content/templates/<path>.json, instantiated as
// many times as needed. References inside the tree point into each copy.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class GameObject;
class Transform;
class TemplatePlan;

class Template {
public:
    Template(std::string path, std::shared_ptr<const Json> document);

    const std::string& path() const { return m_path; }
    const Json& document() const { return *m_document; }

    // A new copy under parent (or a root of the active scene) at a local position and rotation.
    // Null when the template has no object.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(Transform* parent, const Vec3& position, const Quat& rotation,
                            bool worldSpace = true) const;

private:
    friend class SceneBuilderWork;

    std::string m_path;
    std::shared_ptr<const Json> m_document;
    // Taken down while the first copy is built; copies after it are made from it.
    mutable std::shared_ptr<const TemplatePlan> m_plan;
    mutable bool m_planTried = false;
};

// Shorthand used by gameplay code: instantiate the referenced template.
GameObject* Instantiate(const TemplateRef& ref, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& ref, Transform* parent, const Vec3& position,
                        const Quat& rotation);

}  // namespace engine
