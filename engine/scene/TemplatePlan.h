#pragma once
// How one copy of a template is built, taken down while the first copy was built from the
// document: the objects and components in the order they were made, their names, flags and local
// poses, and every field read in its order, with the value read where it is the same for every
// copy. Later copies are made from it without looking names up or parsing values again, and come
// out the same as if they had been read.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class TemplatePlan {
public:
    struct Node {
        std::string name;
        int parent = -1;  // index of the parent node; -1 for the copy's root
        bool setActive = false;
        bool active = true;
        bool setPosition = false, setRotation = false, setScale = false;
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
        // What the copy's lists hold once built (the transform included), so each is sized once.
        int components = 1;
        int children = 0;
    };
    // A component, made right after its node and the components before it.
    struct Part {
        const TypeInfo* type = nullptr;
        int node = 0;
        bool setEnabled = false;
        bool enabled = true;
    };
    // One field read, in the order the document's reading did them.
    struct Step {
        int part = 0;
        const FieldInfo* field = nullptr;
        const Json* value = nullptr;  // in the template's document, which outlives the plan
        std::string_view key;
        // The member as read; null: read for each copy (it names local ids or a template).
        std::shared_ptr<const void> kept;
    };
    // A local id of the document: a node, or one of its parts.
    struct LocalId {
        int id = 0;
        int node = -1;
        int part = -1;
    };

    std::string file;  // for error lines of reads done per copy
    std::vector<Node> nodes;
    std::vector<Part> parts;
    std::vector<Step> steps;
    std::vector<LocalId> ids;
};

}  // namespace engine
