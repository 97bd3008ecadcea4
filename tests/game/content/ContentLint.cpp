/*
 * Checks a game content folder without starting the game and returns the problems as readable
 * lines. One scene is read in two passes, first collecting local ids and then checking references
 * against a table of rules. Assets and templates found on the way are read once, cached and
 * queued, and the queues are drained until nothing new turns up. Facts gathered during that walk
 * (slots, grids, road nodes, car templates) then feed the checks that span several objects. The
 * steps share the linter's member state, so their order in Run matters and one Linter serves one
 * run.
 */
#include "tests/game/content/ContentLint.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

namespace content_lint {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Local is a number naming an object or component in the same file, with 0 for none. Asset is a
// path below resources/ and Template a path below templates/, both written without ".json", with
// an empty string for none.
enum class RefKind { Local, Asset, Template };

// Which fields hold references, by the type that owns them. "*" walks every element of an array.
// For local references `expected` is the component type the id must name ("" for any object); for
// assets it is the asset type the file must declare.
struct FieldRule {
    const char* owner;
    const char* path;
    RefKind kind;
    const char* expected;
};

// The owner is compared with the component or asset type exactly. These rows also drive discovery:
// an asset is opened because a rule or a dedicated check follows a path to it. A new reference
// field without a row is neither checked nor followed, so a file that it alone names is not read.
constexpr FieldRule kRules[] = {
    {"BuildingSlot", "m_unlocksOtherSlots/*", RefKind::Local, "BuildingSlot"},
    {"BuildingSlot", "m_input", RefKind::Local, ""},
    {"BuildingSlot", "m_predefinedOptions/*", RefKind::Asset, "BuildingConfig"},
    {"BuildingSlotInfluenceZoneLogic", "m_buildingSlot", RefKind::Local, "BuildingSlot"},
    {"BuildingSlotInfluenceZoneLogic", "m_zoneVisualCurrent", RefKind::Local,
     "BuildingSlotInfluenceZoneVisual"},
    {"BuildingSlotInfluenceZoneLogic", "m_zoneVisualPrevious", RefKind::Local,
     "BuildingSlotInfluenceZoneVisual"},
    {"BuildingSlotInfluenceZoneVisual", "m_lineRenderer", RefKind::Local, "LineRenderer"},
    {"HouseGrid", "m_content", RefKind::Asset, "HouseGridContent"},
    {"HouseGrid", "m_cellsContainer", RefKind::Local, ""},
    {"HouseGrid", "m_houseSlotPrefab", RefKind::Template, ""},
    {"Population", "m_populationConfig", RefKind::Asset, "PopulationConfig"},
    {"Currency", "m_config", RefKind::Asset, "BuildingsEvolutionConfig"},
    {"DecorationLine", "m_lineRenderer", RefKind::Local, "LineRenderer"},
    {"DecorationLine", "m_decorContainer", RefKind::Local, ""},
    {"CameraRig", "m_target", RefKind::Local, ""},
    {"CameraRig", "m_camera", RefKind::Local, "Camera"},
    {"AllBuildingsConfig", "buildings/*", RefKind::Asset, "BuildingConfig"},
    {"AllBuildingsConfig", "evolutionConfig", RefKind::Asset, "BuildingsEvolutionConfig"},
    {"BuildingConfig", "visualPrefabs/*", RefKind::Template, ""},
    {"BuildingConfig", "carPrefab", RefKind::Template, ""},
    {"HouseConfig", "burntVisuals", RefKind::Asset, "BurntHouseConfig"},
    {"HouseConfig", "visuals/*/visualPrefabs/*", RefKind::Template, ""},
    {"BurntHouseConfig", "variants/*", RefKind::Template, ""},
    {"HouseGridContent", "allowedConfigs/*/config", RefKind::Asset, "HouseConfig"},
    {"RoadNode", "m_links/*", RefKind::Local, "RoadNode"},
    {"Crossroad", "m_roadNode", RefKind::Local, "RoadNode"},
    {"RoadsContainer", "m_roadNodePrefab", RefKind::Template, ""},
    {"RoadConnectionBuilder", "m_roadConnectionPrefab", RefKind::Template, ""},
    {"RoadConnectionBuilder", "m_container", RefKind::Local, ""},
    {"RoadConnection", "m_visuals/*/visual", RefKind::Local, "RoadLineVisual"},
    {"RoadConnection", "m_onExpandingFeedback", RefKind::Local, "ParticleEmitter"},
    {"RoadLineVisual", "m_connection", RefKind::Local, "RoadConnection"},
    {"RoadLineVisual", "m_lineRenderer", RefKind::Local, "LineRenderer"},
    {"CarSpawner", "m_carPrefabs/*", RefKind::Template, ""},
    {"CarSpawner", "m_container", RefKind::Local, ""},
    {"Car", "m_selfTransform", RefKind::Local, ""},
    {"CarVisual", "m_car", RefKind::Local, "Car"},
    {"CarVisual", "m_mainTransform", RefKind::Local, ""},
    {"CarVisual", "m_visual", RefKind::Local, ""},
    {"RegularCar", "m_car", RefKind::Local, "Car"},
    {"RegularCar", "m_selfTransform", RefKind::Local, ""},
    {"Parking", "m_visual", RefKind::Local, "ParkingVisual"},
    {"Parking", "m_buildingSlot", RefKind::Local, "BuildingSlot"},
    {"ParkingVisual", "m_renderer", RefKind::Local, "LineRenderer"},
};

// Each of these must be the buildingId of a readable entry in the buildings list;
// LintBuildingTables compares them at its end.
constexpr const char* kRequiredBuildingIds[] = {"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"};
// Used for an evolution row that leaves out the field or gives something that is not a number.
constexpr int kDefaultStarsCount = 3;
constexpr int kDefaultLevelsPerStar = 5;

// Reads a number leniently: an absent key, a node that is not an object and a value that is not a
// number all give the fallback. Fractions are cut towards zero, so 2.9 reads as 2. The contains
// test has to come first, because indexing a const json object with an absent key is undefined
// behaviour.
int IntOr(const Json& object, const char* key, int fallback) {
    if (!object.is_object() || !object.contains(key)) return fallback;
    const Json& v = object[key];
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_number_float()) return static_cast<int>(v.get<double>());
    return fallback;
}

// Returns a reference into the document, or to a shared empty object when there is no usable
// "fields". Callers can therefore look up keys without a null check, but must keep the document
// alive while they use the result.
const Json& FieldsOf(const Json& document) {
    static const Json empty = Json::object();
    if (document.is_object() && document.contains("fields") && document["fields"].is_object())
        return document["fields"];
    return empty;
}

// A path from data must stay inside its folder: no absolute paths, no "..", no empty parts.
bool IsSafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    // getline yields no empty last part for a trailing slash, so "a/b/" gets through the loop and
    // has to be caught here. "a//b" is already refused inside it.
    return path.back() != '/';
}

// What LintSlots needs from a slot, copied out because the scene document is gone by the time the
// slots are checked.
struct SlotInfo {
    std::string where;
    std::string slotId;
    bool openAtStart = false;
    // Number of milestones that must be reached before the slot can be used; 0 means no
    // requirement.
    int milestone = 0;
    std::vector<int> unlocks;  // local ids as written
};

struct RoadNodeInfo {
    std::string where;
    std::string name;
    // 0 when the node's object has no id. Such a node cannot be the target of a link, though it
    // may still link to others.
    int objectId = 0;
    double x = 0, y = 0, z = 0;  // world position (the parents' offsets added)
    bool hasCrossroad = false;
    bool builtByDefault = false;
    std::vector<int> links;  // local ids as written
};

// Which kind of car a template must be: a regular car of the spawner or a building's car.
struct CarTemplateUse {
    std::string where;
    std::string path;
    bool regular = false;
};

struct ObjectInfo {
    std::string name;
    // Components that come from the object's template are listed first, with id 0, followed by the
    // object's own.
    std::vector<std::pair<std::string, int>> components;  // type, local id (0 when none)
};

class Linter {
public:
    explicit Linter(std::string root) : m_root(std::move(root)) {}

    std::vector<std::string> Run(const std::string& sceneName) {
        // The scene comes first because it fills the slot, grid and road lists and the first
        // queues. The building tables add more assets and set the evolution count that LintGrids
        // compares with. Car templates come last, since spawners inside templates and the building
        // list both add to them. A scene that cannot be read does not stop the building tables
        // from being checked.
        LintScene(sceneName);
        LintBuildingTables();
        DrainAssets();
        DrainTemplates();
        LintSlots();
        LintGrids();
        LintRoads();
        LintCarTemplates();
        return std::move(m_problems);
    }

private:
    // Problems are kept in the order found. `where` names the place to edit, usually a file
    // followed by the object, component and field.
    void Problem(const std::string& where, const std::string& message) {
        m_problems.push_back(where + ": " + message);
    }

    std::optional<Json> ReadJson(const std::string& relative, const std::string& where) {
        const fs::path path = fs::path(m_root) / relative;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            // A file that cannot be opened is blamed on the place that refers to it, while broken
            // JSON below is blamed on the file itself.
            Problem(where, "'" + relative + "' does not exist");
            return std::nullopt;
        }
        std::stringstream text;
        text << in.rdbuf();
        // The last argument turns exceptions off, so a syntax error comes back as a discarded
        // value and the run goes on.
        Json document = Json::parse(text.str(), nullptr, false);
        if (document.is_discarded()) {
            Problem(relative, "not valid JSON");
            return std::nullopt;
        }
        return document;
    }

    // The asset document at resources/<path>.json (read once); null when missing or broken.
    const Json* Asset(const std::string& path, const std::string& where) {
        if (auto it = m_assets.find(path); it != m_assets.end()) return it->second ? &*it->second : nullptr;
        std::optional<Json> document;
        if (!IsSafeRelativePath(path))
            Problem(where, "asset path '" + path + "' leaves the content folder or is malformed");
        else
            document = ReadJson("resources/" + path + ".json", where);
        if (document &&
            !(document->is_object() && document->contains("type") && (*document)["type"].is_string())) {
            Problem("resources/" + path + ".json", "an asset needs a \"type\"");
            document.reset();
        }
        auto& slot = m_assets[path];
        slot = std::move(document);
        // Queued on the first successful load only, so an asset is checked once however many
        // fields name it, and two assets that refer to each other do not loop forever.
        if (slot) m_pendingAssets.push_back(path);
        return slot ? &*slot : nullptr;
    }

    // A wrong type is reported for each place that asks, unlike a file that failed to load. Null
    // means the caller has nothing to check and the reason has already been reported.
    const Json* AssetOfType(const std::string& path, const std::string& type, const std::string& where) {
        const Json* document = Asset(path, where);
        if (!document) return nullptr;
        const std::string actual = (*document)["type"].get<std::string>();
        if (actual != type) {
            Problem(where, "asset '" + path + "' is a " + actual + ", expected a " + type);
            return nullptr;
        }
        return document;
    }

    // The root object of templates/<path>.json; null when missing or broken.
    const Json* TemplateRoot(const std::string& path, const std::string& where) {
        if (auto it = m_templates.find(path); it != m_templates.end())
            return it->second ? &*it->second : nullptr;
        std::optional<Json> root;
        if (!IsSafeRelativePath(path)) {
            Problem(where, "template path '" + path + "' leaves the content folder or is malformed");
        } else if (auto document = ReadJson("templates/" + path + ".json", where)) {
            if (document->is_object() && document->contains("objects") && (*document)["objects"].is_array() &&
                !(*document)["objects"].empty() && (*document)["objects"][0].is_object())
                root = (*document)["objects"][0];
            else
                Problem("templates/" + path + ".json",
                        "a template needs an \"objects\" array with its root object");
        }
        auto& slot = m_templates[path];
        slot = std::move(root);
        if (slot) m_pendingTemplates.push_back(path);
        return slot ? &*slot : nullptr;
    }

    // Calls visit for every value at the path ("a/*/b") under node; absent fields are skipped.
    void Walk(const Json& node, const std::string& path, const std::string& at,
              const std::function<void(const Json&, const std::string&)>& visit) {
        if (path.empty()) {
            visit(node, at);
            return;
        }
        const size_t slash = path.find('/');
        const std::string head = path.substr(0, slash);
        const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        if (head == "*") {
            if (node.is_null()) return;
            if (!node.is_array()) {
                Problem(at, "expected an array");
                return;
            }
            for (size_t i = 0; i < node.size(); ++i) Walk(node[i], rest, at + "/" + std::to_string(i), visit);
            return;
        }
        if (node.is_object() && node.contains(head))
            Walk(node[head], rest, at + (at.empty() ? "" : "/") + head, visit);
    }

    void CheckReference(const FieldRule& rule, const Json& value, const std::string& where) {
        // Null, the id 0 and the empty path all mean "not set" and are accepted. The rules check
        // what a reference points at, not whether a field is filled in.
        if (value.is_null()) return;
        if (rule.kind == RefKind::Local) {
            if (!value.is_number_integer()) {
                Problem(where, "expected a local id, got " + value.dump());
                return;
            }
            const int id = value.get<int>();
            if (id != 0) CheckLocal(id, rule.expected, where);
            return;
        }
        if (!value.is_string()) {
            Problem(where, "expected a path, got " + value.dump());
            return;
        }
        const std::string path = value.get<std::string>();
        if (path.empty()) return;
        if (rule.kind == RefKind::Asset)
            AssetOfType(path, rule.expected, where);
        else
            TemplateRoot(path, where);
    }

    void CheckLocal(int id, const std::string& expected, const std::string& where) {
        // Components are looked up first, and their type must match exactly. Otherwise the id may
        // name an object, which is accepted when one of its components, its own or its template's,
        // has the expected type. An empty `expected` accepts either kind of id.
        if (auto c = m_componentIds.find(id); c != m_componentIds.end()) {
            if (!expected.empty() && c->second != expected)
                Problem(where, "local id " + std::to_string(id) + " names a " + c->second + ", expected a " +
                                   expected);
            return;
        }
        auto o = m_objects.find(id);
        if (o == m_objects.end()) {
            Problem(where, "local id " + std::to_string(id) + " does not exist");
            return;
        }
        if (expected.empty()) return;
        for (const auto& [type, componentId] : o->second.components)
            if (type == expected) return;
        Problem(where, "local id " + std::to_string(id) + " names object '" + o->second.name +
                           "', which has no " + expected);
    }

    // The rule's path starts at the component's or asset's fields, so the label passed on names
    // the field inside them, for example "m_links/2".
    void ApplyRules(const std::string& owner, const Json& fields, const std::string& where) {
        for (const FieldRule& rule : kRules) {
            if (owner != rule.owner) continue;
            Walk(fields, rule.path, "", [&](const Json& value, const std::string& at) {
                CheckReference(rule, value, where + ", field '" + at + "'");
            });
        }
    }

    // ---- scene ----

    static std::string NameOf(const Json& entry) {
        return entry.is_object() && entry.contains("name") && entry["name"].is_string()
                   ? entry["name"].get<std::string>()
                   : "?";
    }

    // Objects and components draw from one set of ids, so a component may not reuse an object's
    // number. An absent id is fine. On a duplicate, `store` is not called and the first owner
    // keeps the id.
    void RegisterId(const Json& entry, const std::string& where, const std::function<void(int)>& store) {
        if (!entry.contains("id")) return;
        const Json& id = entry["id"];
        if (!id.is_number_integer() || id.get<int64_t>() <= 0) {
            Problem(where, "\"id\" must be a positive integer");
            return;
        }
        const int local = id.get<int>();
        if (!m_usedIds.insert(local).second) {
            Problem(where, "duplicate local id " + std::to_string(local));
            return;
        }
        store(local);
    }

    // First pass: every local id and what it names, so references can point forwards.
    void CollectIds(const Json& entry, const std::string& file, int depth) {
        // The depth limit bounds the recursion for absurdly nested data; ReadObject uses the same
        // limit, so both passes cover the same objects.
        if (!entry.is_object() || depth > 64) return;
        const std::string where = file + ": object '" + NameOf(entry) + "'";
        ObjectInfo info{NameOf(entry), {}};
        if (entry.contains("template") && entry["template"].is_string()) {
            // Reading the template here makes its root components count as the object's own. A
            // reference that expects a BuildingSlot then accepts an object that gets its slot from
            // the template.
            if (const Json* root = TemplateRoot(entry["template"].get<std::string>(), where))
                if (root->contains("components") && (*root)["components"].is_array())
                    for (const Json& c : (*root)["components"])
                        if (c.is_object() && c.contains("type") && c["type"].is_string())
                            info.components.emplace_back(c["type"].get<std::string>(), 0);
        }
        if (entry.contains("components") && entry["components"].is_array()) {
            for (const Json& c : entry["components"]) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
                const std::string type = c["type"].get<std::string>();
                int localId = 0;
                RegisterId(c, where + ", component '" + type + "'", [&](int id) {
                    m_componentIds[id] = type;
                    localId = id;
                });
                info.components.emplace_back(type, localId);
            }
        }
        // Runs after the component loops because it stores a copy of info; registered earlier, the
        // object would appear to have no components.
        RegisterId(entry, where, [&](int id) { m_objects[id] = info; });
        if (entry.contains("children") && entry["children"].is_array())
            for (const Json& child : entry["children"]) CollectIds(child, file, depth + 1);
    }

    // Second pass: references and the facts the cross-checks need.
    void ReadObject(const Json& entry, const std::string& file, int depth,
                    std::array<double, 3> offset = {}) {
        if (!entry.is_object() || depth > 64) return;
        const std::string where = file + ": object '" + NameOf(entry) + "'";
        // Positions add up from the parents (the road container is not turned or scaled).
        if (entry.contains("position") && entry["position"].is_array() && entry["position"].size() == 3)
            for (size_t k = 0; k < 3; ++k)
                if (entry["position"][k].is_number()) offset[k] += entry["position"][k].get<double>();
        if (entry.contains("template") && !entry["template"].is_string())
            Problem(where, "\"template\" must be a path");
        if (entry.contains("overrides") && entry["overrides"].is_object())
            for (auto it = entry["overrides"].begin(); it != entry["overrides"].end(); ++it)
                ApplyRules(it.key(), it.value(), where + ", override '" + it.key() + "'");
        if (entry.contains("components") && entry["components"].is_array()) {
            for (const Json& c : entry["components"]) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
                const std::string type = c["type"].get<std::string>();
                const Json& fields = FieldsOf(c);
                const std::string at = where + ", component '" + type + "'";
                ApplyRules(type, fields, at);
                if (type == "RoadConnection") LintRoadSegment(fields, at);
                // Collected before the template test below, so spawners inside templates are
                // checked too. The true marks a regular car, which LintCarTemplates holds to a
                // stricter rule.
                if (type == "CarSpawner")
                    Walk(fields, "m_carPrefabs/*", "", [&](const Json& path, const std::string& field) {
                        if (path.is_string())
                            m_carTemplates.push_back({at + ", field '" + field + "'", path, true});
                    });
                if (type == "RoadNode" && !m_inTemplate) AddRoadNode(entry, fields, at, offset);
                if (m_inTemplate) continue;  // a template's slots and grids are not the scene's
                if (type == "BuildingSlot") AddSlot(c, fields, at, entry);
                if (type == "HouseGrid") m_grids.push_back({at, fields});
                // The first Population with a config path decides which milestones are used; the
                // counter also includes the ones without a path.
                if (type == "Population" && m_populationConfig.empty() &&
                    fields.contains("m_populationConfig") && fields["m_populationConfig"].is_string())
                    m_populationConfig = fields["m_populationConfig"].get<std::string>();
                if (type == "Population") ++m_populationCount;
            }
        }
        if (entry.contains("children") && entry["children"].is_array())
            for (const Json& child : entry["children"]) ReadObject(child, file, depth + 1, offset);
    }

    void AddSlot(const Json& component, const Json& fields, const std::string& where, const Json& object) {
        SlotInfo slot;
        slot.where = where;
        if (fields.contains("m_slotId") && fields["m_slotId"].is_string())
            slot.slotId = fields["m_slotId"].get<std::string>();
        if (fields.contains("m_isUnlockedByDefault") && fields["m_isUnlockedByDefault"].is_boolean())
            slot.openAtStart = fields["m_isUnlockedByDefault"].get<bool>();
        slot.milestone = IntOr(fields, "m_milestoneRequired", 0);
        if (fields.contains("m_unlocksOtherSlots") && fields["m_unlocksOtherSlots"].is_array())
            for (const Json& id : fields["m_unlocksOtherSlots"])
                if (id.is_number_integer()) slot.unlocks.push_back(id.get<int>());
        // The position in m_slots is stored rather than a pointer, because the vector may move its
        // elements as it grows.
        const int index = static_cast<int>(m_slots.size());
        if (component.contains("id") && component["id"].is_number_integer())
            m_slotByLocalId.emplace(component["id"].get<int>(), index);
        // An object id names the object's first slot.
        if (object.contains("id") && object["id"].is_number_integer())
            m_slotByLocalId.emplace(object["id"].get<int>(), index);
        m_slots.push_back(std::move(slot));
    }

    void AddRoadNode(const Json& entry, const Json& fields, const std::string& where,
                     const std::array<double, 3>& position) {
        RoadNodeInfo node;
        node.where = where;
        node.name = NameOf(entry);
        node.objectId = entry.contains("id") && entry["id"].is_number_integer() ? entry["id"].get<int>() : 0;
        node.x = position[0];
        node.y = position[1];
        node.z = position[2];
        // The whole component list is searched, since the Crossroad may be written after the
        // RoadNode that is being read.
        if (entry.contains("components") && entry["components"].is_array())
            for (const Json& c : entry["components"])
                if (c.is_object() && c.value("type", Json()).is_string() && c["type"] == "Crossroad")
                    node.hasCrossroad = true;
        node.builtByDefault = fields.value("m_isBuiltByDefault", false);
        Walk(fields, "m_links/*", "", [&](const Json& id, const std::string&) {
            if (id.is_number_integer()) node.links.push_back(id.get<int>());
        });
        m_roadNodes.push_back(std::move(node));
    }

    // A segment needs a first line: its level-1 line completing is what opens it for cars.
    void LintRoadSegment(const Json& fields, const std::string& where) {
        bool levelOne = false;
        Walk(fields, "m_visuals/*", "", [&](const Json& entry, const std::string&) {
            // A visual without a level counts as level 1. Once a match is found the flag stays
            // true, whatever the later entries say.
            levelOne = levelOne || (entry.is_object() && IntOr(entry, "level", 1) == 1);
        });
        if (!levelOne) Problem(where, "a road segment needs a visual of level 1");
    }

    // Checks the nodes one by one, then in pairs, then as a connected graph. Links are treated as
    // two-way: a link written on one node makes both neighbours, so it need not be repeated at the
    // other end.
    void LintRoads() {
        if (m_roadNodes.empty()) return;
        std::map<int, size_t> byId;
        for (size_t i = 0; i < m_roadNodes.size(); ++i)
            if (m_roadNodes[i].objectId) byId[m_roadNodes[i].objectId] = i;
        std::vector<std::set<size_t>> neighbours(m_roadNodes.size());
        bool anyDefault = false;
        for (size_t i = 0; i < m_roadNodes.size(); ++i) {
            const RoadNodeInfo& n = m_roadNodes[i];
            anyDefault = anyDefault || n.builtByDefault;
            if (!n.hasCrossroad) Problem(n.where, "road node '" + n.name + "' has no Crossroad");
            std::set<int> seen;
            for (int id : n.links) {
                if (!seen.insert(id).second)
                    Problem(n.where, "road node '" + n.name + "' lists a link twice");
                const auto other = byId.find(id);
                if (other == byId.end()) continue;  // the reference rules report it
                if (other->second == i) {
                    Problem(n.where, "road node '" + n.name + "' is linked to itself");
                    continue;
                }
                const RoadNodeInfo& o = m_roadNodes[other->second];
                // Positions closer than 0.01 count as equal, which avoids exact comparison of sums
                // of doubles.
                if (std::hypot(n.x - o.x, n.y - o.y, n.z - o.z) < 0.01)
                    Problem(n.where, "the road from '" + n.name + "' to '" + o.name + "' has no length");
                neighbours[i].insert(other->second);
                neighbours[other->second].insert(i);
            }
        }
        for (size_t i = 0; i < m_roadNodes.size(); ++i)
            for (size_t k = i + 1; k < m_roadNodes.size(); ++k) {
                const RoadNodeInfo &a = m_roadNodes[i], &b = m_roadNodes[k];
                // Linked nodes at the same place were already reported as a road without length,
                // so the pair is skipped here.
                if (std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) < 0.01 && !neighbours[i].contains(k))
                    Problem(b.where,
                            "road nodes '" + a.name + "' and '" + b.name + "' stand at the same place");
            }
        if (!anyDefault) Problem(m_roadNodes.front().where, "no road node is built from the start");
        // Walks the graph from node 0 with an explicit stack. A node can be pushed by several
        // neighbours, which is why it is tested again when popped; without that test the count
        // would be too high. With three nodes and a single link between the first two, the count
        // ends at 2 and the third is reported.
        std::vector<bool> reached(m_roadNodes.size(), false);
        std::vector<size_t> todo{0};
        size_t count = 0;
        while (!todo.empty()) {
            const size_t n = todo.back();
            todo.pop_back();
            if (reached[n]) continue;
            reached[n] = true;
            ++count;
            for (size_t m : neighbours[n]) todo.push_back(m);
        }
        if (count != m_roadNodes.size())
            for (size_t i = 0; i < m_roadNodes.size(); ++i)
                if (!reached[i]) {
                    Problem(m_roadNodes[i].where, "the road network falls apart: '" + m_roadNodes[i].name +
                                                      "' cannot be reached from '" + m_roadNodes[0].name +
                                                      "'");
                    // One report is enough: the other nodes of a detached part would repeat the
                    // same message.
                    break;
                }
    }

    // A building's car needs a Car at the template's root; a spawner's car needs a RegularCar as
    // well. Components on child objects do not count.
    void LintCarTemplates() {
        for (const CarTemplateUse& use : m_carTemplates) {
            const Json* root = TemplateRoot(use.path, use.where);
            if (!root) continue;
            std::set<std::string> types;
            // The set holds the types written on the root itself; a template that the root may in
            // turn refer to is not followed here.
            if (root->contains("components") && (*root)["components"].is_array())
                for (const Json& c : (*root)["components"])
                    if (c.is_object() && c.value("type", Json()).is_string()) types.insert(c["type"]);
            if (!types.contains("Car"))
                Problem(use.where, "car template '" + use.path + "' has no Car at its root");
            if (use.regular && !types.contains("RegularCar"))
                Problem(use.where, "car template '" + use.path + "' has no RegularCar at its root");
        }
    }

    void LintScene(const std::string& sceneName) {
        const std::string file = "scenes/" + sceneName + ".json";
        if (!IsSafeRelativePath(sceneName)) {
            Problem(file, "scene name leaves the content folder");
            return;
        }
        std::optional<Json> document = ReadJson(file, "scene '" + sceneName + "'");
        if (!document) return;
        if (!document->is_object() || !document->contains("objects") || !(*document)["objects"].is_array()) {
            Problem(file, "the file needs an \"objects\" array");
            return;
        }
        // Ids of the whole scene are gathered before the first reference is checked. With a single
        // pass, a reference to an object further down the file would be reported as not existing.
        for (const Json& entry : (*document)["objects"]) CollectIds(entry, file, 0);
        for (const Json& entry : (*document)["objects"]) ReadObject(entry, file, 0);
        if (m_populationCount == 0) Problem(file, "the scene has no Population component");
    }

    // Each template is its own file: its local ids are its own. Templates reached from a template
    // join the queue as they are found.
    void DrainTemplates() {
        // The three id tables are copied, reused for one template after another and put back at
        // the end. Without clearing them, two templates that both use id 1 would be reported as
        // duplicates.
        const auto scene = std::make_tuple(m_usedIds, m_objects, m_componentIds);
        m_inTemplate = true;
        while (!m_pendingTemplates.empty()) {
            const std::string path = m_pendingTemplates.back();
            m_pendingTemplates.pop_back();
            // A copy, so the walk does not depend on the cache while ReadObject adds further
            // templates to it.
            const Json root = *m_templates[path];
            const std::string file = "templates/" + path + ".json";
            m_usedIds.clear();
            m_objects.clear();
            m_componentIds.clear();
            CollectIds(root, file, 0);
            ReadObject(root, file, 0);
            // Assets named by this template may name further templates, so they are drained before
            // the loop condition is tested again. The loop ends when both queues are empty.
            DrainAssets();
        }
        m_inTemplate = false;
        std::tie(m_usedIds, m_objects, m_componentIds) = scene;
    }

    // ---- assets ----

    void DrainAssets() {
        while (!m_pendingAssets.empty()) {
            const std::string path = m_pendingAssets.back();
            m_pendingAssets.pop_back();
            // A reference into the map is enough: ApplyRules may insert more assets, but the
            // existing entries stay where they are. New paths land in the same queue and are
            // picked up by this loop.
            const Json& document = *m_assets[path];
            const std::string type = document["type"].get<std::string>();
            const std::string where = "resources/" + path + ".json";
            const Json& fields = FieldsOf(document);
            ApplyRules(type, fields, where);
            if (type == "HouseGridContent") LintGridContent(fields, where);
        }
    }

    // A grid fills its cells from the 1x1 kinds that start below level 2; without one it stays empty.
    void LintGridContent(const Json& fields, const std::string& where) {
        bool hasStarter = false;
        Walk(fields, "allowedConfigs/*/config", "", [&](const Json& value, const std::string&) {
            if (!value.is_string() || value.get<std::string>().empty()) return;
            const Json* house = AssetOfType(value.get<std::string>(), "HouseConfig", where);
            if (!house) return;
            const Json& h = FieldsOf(*house);
            const Json size = h.contains("blockSize") ? h["blockSize"] : Json::object();
            // A house without visuals keeps this high start value and so does not qualify. With
            // visuals of level 3 and 1 the minimum is 1, which is below 2, so a 1x1 house
            // qualifies. An absent blockSize counts as 1x1.
            int minLevel = 999999;
            if (h.contains("visuals") && h["visuals"].is_array())
                for (const Json& v : h["visuals"]) minLevel = std::min(minLevel, IntOr(v, "level", 0));
            if (IntOr(size, "x", 1) == 1 && IntOr(size, "y", 1) == 1 && minLevel < 2) hasStarter = true;
        });
        if (!hasStarter)
            Problem(where, "no 1x1 house kind starting below level 2, so grids cannot be filled");
    }

    void LintBuildingTables() {
        const std::string where = "resources/AllBuildingsConfig.json";
        const Json* all = AssetOfType("AllBuildingsConfig", "AllBuildingsConfig", "content");
        if (!all) return;
        const Json& fields = FieldsOf(*all);
        // Stays -1 when the evolution table cannot be used. The count of looks per building is
        // then skipped, so one broken table does not produce a problem for each building.
        int totalStars = -1;
        if (fields.contains("evolutionConfig") && fields["evolutionConfig"].is_string()) {
            const std::string path = fields["evolutionConfig"].get<std::string>();
            if (const Json* table = AssetOfType(path, "BuildingsEvolutionConfig", where))
                totalStars = LintEvolutions(FieldsOf(*table), "resources/" + path + ".json");
        } else {
            Problem(where, "no evolutionConfig");
        }
        std::map<std::string, int> seen;
        Walk(fields, "buildings/*", "", [&](const Json& value, const std::string& at) {
            if (!value.is_string()) return;
            const std::string path = value.get<std::string>();
            const Json* building = AssetOfType(path, "BuildingConfig", where + ", field '" + at + "'");
            // A building that cannot be read is not entered in `seen`, so a required id it was
            // meant to provide is also listed as missing.
            if (!building) return;
            const Json& b = FieldsOf(*building);
            const std::string file = "resources/" + path + ".json";
            const std::string id = b.contains("buildingId") && b["buildingId"].is_string()
                                       ? b["buildingId"].get<std::string>()
                                       : "";
            if (id.empty()) Problem(file, "empty buildingId");
            if (b.contains("carPrefab") && b["carPrefab"].is_string() &&
                !b["carPrefab"].get<std::string>().empty())
                m_carTemplates.push_back({file + ", field 'carPrefab'", b["carPrefab"], false});
            // Comparing with exactly 2 reports a repeated id once, even if it is listed three or
            // more times.
            if (++seen[id] == 2) Problem(where, "buildingId '" + id + "' is listed more than once");
            const int visuals = b.contains("visualPrefabs") && b["visualPrefabs"].is_array()
                                    ? static_cast<int>(b["visualPrefabs"].size())
                                    : 0;
            // One look per stage of stars: 0 stars up to all stars of every evolution.
            if (totalStars >= 0 && visuals < totalStars + 1)
                Problem(file, "building '" + id + "' has " + std::to_string(visuals) +
                                  " visualPrefabs, needs " + std::to_string(totalStars + 1) +
                                  " (one per star stage)");
        });
        for (const char* id : kRequiredBuildingIds)
            if (!seen.count(id)) Problem(where, std::string("building type '") + id + "' is missing");
    }

    // Returns the stars of all evolutions, or -1 when the table is unusable.
    int LintEvolutions(const Json& fields, const std::string& where) {
        if (!fields.contains("evolutions") || !fields["evolutions"].is_array() ||
            fields["evolutions"].empty()) {
            Problem(where, "the evolution table is empty");
            return -1;
        }
        int stars = 0;
        bool usable = true;
        // Set before the rows are examined, so LintGrids can check evolution numbers even if a row
        // has bad values. It stays 0 for an empty or absent table, and LintGrids then skips that
        // check.
        m_evolutionCount = static_cast<int>(fields["evolutions"].size());
        for (size_t i = 0; i < fields["evolutions"].size(); ++i) {
            const Json& e = fields["evolutions"][i];
            const int count = IntOr(e, "starsCount", kDefaultStarsCount);
            const int levels = IntOr(e, "levelsPerStar", kDefaultLevelsPerStar);
            const std::string at = where + ", evolution " + std::to_string(i + 1);
            if (count <= 0) Problem(at, "starsCount must be positive");
            if (levels <= 0) Problem(at, "levelsPerStar must be positive");
            usable = usable && count > 0 && levels > 0;
            // Negative counts add nothing to the sum. The sum is discarded anyway when a row is
            // unusable, but the loop carries on so that the remaining rows are reported too.
            stars += std::max(count, 0);
        }
        return usable ? stars : -1;
    }

    // ---- cross-checks ----

    int MilestoneCount() {
        if (m_populationConfig.empty()) return 0;
        const Json* config = AssetOfType(m_populationConfig, "PopulationConfig", "Population");
        if (!config) return 0;
        const Json& fields = FieldsOf(*config);
        const std::string where = "resources/" + m_populationConfig + ".json";
        if (!fields.contains("milestones") || !fields["milestones"].is_array() ||
            fields["milestones"].empty()) {
            Problem(where, "no milestones");
            return 0;
        }
        const Json& list = fields["milestones"];
        // Starting at 0 forces the first milestone to need at least 1.
        int previous = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const int required = IntOr(list[i], "populationRequired", 0);
            if (required <= previous)
                Problem(where, "milestone " + std::to_string(i + 1) + " needs " + std::to_string(required) +
                                   ", not above the one before (" + std::to_string(previous) + ")");
            // Keeps the highest value so far, so one low entry does not hide the next. With 100,
            // 50, 80 both 50 and 80 are reported, since 80 is still below 100.
            previous = std::max(previous, required);
        }
        return static_cast<int>(list.size());
    }

    void LintSlots() {
        const int milestones = MilestoneCount();
        std::map<std::string, int> ids;
        for (const SlotInfo& slot : m_slots) {
            if (slot.slotId.empty())
                Problem(slot.where, "empty m_slotId");
            else if (++ids[slot.slotId] == 2)
                Problem(slot.where, "slot id '" + slot.slotId + "' is used more than once");
            if (slot.milestone > milestones)
                Problem(slot.where, "slot '" + slot.slotId + "' needs milestone " +
                                        std::to_string(slot.milestone) + ", but there are only " +
                                        std::to_string(milestones));
        }
        // Opened slots that can also be tapped open the slots they list, until nothing changes.
        std::vector<bool> open(m_slots.size());
        for (size_t i = 0; i < m_slots.size(); ++i) open[i] = m_slots[i].openAtStart;
        // Repeats until a full pass opens nothing more. Slots are only ever opened, so this ends
        // even when slots unlock each other in a circle. Repeating is needed because a slot may
        // unlock one that stands earlier in the list, which the current pass has already gone by.
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t i = 0; i < m_slots.size(); ++i) {
                // A slot whose milestone does not exist can be open and still pass nothing on,
                // since it cannot be tapped.
                if (!open[i] || m_slots[i].milestone > milestones) continue;
                for (int local : m_slots[i].unlocks) {
                    auto it = m_slotByLocalId.find(local);
                    if (it != m_slotByLocalId.end() && !open[static_cast<size_t>(it->second)]) {
                        open[static_cast<size_t>(it->second)] = true;
                        changed = true;
                    }
                }
            }
        }
        if (!m_slots.empty() &&
            std::none_of(m_slots.begin(), m_slots.end(), [](const SlotInfo& s) { return s.openAtStart; }))
            Problem("scene", "no building slot is open at the start");
        for (size_t i = 0; i < m_slots.size(); ++i)
            if (!open[i] || m_slots[i].milestone > milestones)
                Problem(m_slots[i].where, "slot '" + m_slots[i].slotId + "' can never be reached");
    }

    void LintGrids() {
        for (const auto& [gridWhere, fields] : m_grids) {
            // clang 14 cannot capture a structured binding in a lambda.
            const std::string& where = gridWhere;
            int sizeX = 0, sizeY = 0;
            if (fields.contains("m_gridSize") && fields["m_gridSize"].is_array() &&
                fields["m_gridSize"].size() == 2) {
                // A size that is not a whole number becomes 0 and is reported below. The cells are
                // still checked against it, so with a bad size they are reported as outside too.
                sizeX = fields["m_gridSize"][0].is_number_integer() ? fields["m_gridSize"][0].get<int>() : 0;
                sizeY = fields["m_gridSize"][1].is_number_integer() ? fields["m_gridSize"][1].get<int>() : 0;
            }
            if (sizeX <= 0 || sizeY <= 0) Problem(where, "m_gridSize must be two positive integers");
            // Cells count from 0, so a 5 by 4 grid contains [4, 3] but not [5, 0]. The type checks
            // come before the reads, because get<int> throws on a value that is not a number.
            auto inside = [&](const Json& cell) {
                return cell.is_array() && cell.size() == 2 && cell[0].is_number_integer() &&
                       cell[1].is_number_integer() && cell[0].get<int>() >= 0 && cell[1].get<int>() >= 0 &&
                       cell[0].get<int>() < sizeX && cell[1].get<int>() < sizeY;
            };
            Walk(fields, "m_excludedCells/*", "", [&](const Json& cell, const std::string& at) {
                if (!inside(cell))
                    Problem(where + ", field '" + at + "'", "cell " + cell.dump() + " is outside the grid");
            });
            Walk(fields, "m_evolutionRequired/*", "", [&](const Json& entry, const std::string& at) {
                const std::string here = where + ", field '" + at + "'";
                // An entry without a position yields null here, which `inside` rejects, so it gets
                // the same message as a cell beyond the edge.
                if (!entry.is_object() || !inside(entry.value("position", Json()))) {
                    Problem(here, "the cell is outside the grid");
                    return;
                }
                const int n = IntOr(entry, "evolutionNumber", 0);
                if (m_evolutionCount > 0 && n > m_evolutionCount)
                    Problem(here, "evolution " + std::to_string(n) + " does not exist (the table has " +
                                      std::to_string(m_evolutionCount) + ")");
            });
        }
    }

    std::string m_root;
    std::vector<std::string> m_problems;
    // Key is the path as written in the data, without folder or extension. An empty optional
    // records a file that was tried and found unusable.
    std::map<std::string, std::optional<Json>> m_assets;
    std::map<std::string, std::optional<Json>> m_templates;
    // Paths that loaded but whose contents have not been checked yet. Each entry has a filled
    // optional in the matching cache, so the drain loops may dereference it without a test.
    std::vector<std::string> m_pendingAssets;
    std::vector<std::string> m_pendingTemplates;
    // True while DrainTemplates runs. It keeps slots, grids, road nodes and populations found in
    // templates out of the scene's lists.
    bool m_inTemplate = false;
    // These three tables describe the file being read at the moment: the scene first, then one
    // template at a time.
    std::set<int> m_usedIds;
    std::map<int, ObjectInfo> m_objects;
    std::map<int, std::string> m_componentIds;
    std::vector<SlotInfo> m_slots;
    // Maps both component ids and object ids to an index in m_slots, because an unlock list may
    // use either.
    std::map<int, int> m_slotByLocalId;
    std::vector<std::pair<std::string, Json>> m_grids;
    std::string m_populationConfig;
    int m_populationCount = 0;
    int m_evolutionCount = 0;
    std::vector<RoadNodeInfo> m_roadNodes;
    std::vector<CarTemplateUse> m_carTemplates;
};

}  // namespace

std::vector<std::string> LintContent(const std::string& contentRoot, const std::string& sceneName) {
    // A fresh Linter for each call, because Run moves the list of problems out and leaves the
    // caches filled. An empty result means no problem was found.
    return Linter(contentRoot).Run(sceneName);
}

}  // namespace content_lint
