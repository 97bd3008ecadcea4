#pragma once
// Builds object trees from scene and template documents. Objects come out asleep (no lifecycle
// calls) so that every reference of the file can be resolved first; WakeUp then activates them.
#include <string>
#include <vector>

#include "engine/scene/TypeRegistry.h"

namespace engine {

class GameObject;
class Scene;
class Transform;
class ResourceCache;
class Template;

class SceneBuilder {
public:
    // Builds every object of the document ({"objects": [...]}) as roots of scene, or under parent.
    // Bad parts are logged (file, object, field) and skipped; returns the roots that were built.
    // errors, when given, receives the number of bad parts (those of the templates used included).
    static std::vector<GameObject*> Build(const Json& document, const std::string& fileName, Scene* scene,
                                          Transform* parent, ResourceCache& resources, int* errors = nullptr);
    // A document parsed from textBytes of text: a discarded one (not JSON) refuses the whole file with
    // one log line (one error). Empties the document (a big one is freed by a worker thread).
    static std::vector<GameObject*> BuildFromDocument(Json& document, size_t textBytes,
                                                      const std::string& fileName, Scene* scene,
                                                      Transform* parent, ResourceCache& resources,
                                                      int* errors = nullptr);
    // Parses text first; a syntax error refuses the whole file with one log line (one error).
    static std::vector<GameObject*> BuildFromText(const std::string& text, const std::string& fileName,
                                                  Scene* scene, Transform* parent, ResourceCache& resources,
                                                  int* errors = nullptr);
    // One copy of a template, asleep, under parent or as a root of scene: the same as building the
    // document {"objects": [{"template": path}]}. Null when the template has no object.
    static GameObject* BuildCopy(const Template& tmpl, Scene* scene, Transform* parent,
                                 ResourceCache& resources);
    // Turns the lifecycle on for a built tree and activates it as its parent allows.
    static void WakeUp(GameObject* root);
};

}  // namespace engine
