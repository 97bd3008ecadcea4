// The content lint on the shipped city, and on a small sound city broken one way at a time.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/game/content/ContentLint.h"
#include "tests/support/TestEngine.h"

namespace {

using Json = nlohmann::json;

// Builds the failure text for the assertions below, one problem per line, so a failed run shows
// the whole list and not just its size. An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// Runs the same lint on the real content that the other tests run on the fixture. Any problem
// fails it, so a content edit that breaks a reference or a table shows up here with the lint's own
// message.
TEST(ContentLint, ShippedCityHasNoProblems) {
    const std::vector<std::string> problems = content_lint::LintContent(CITY_CONTENT_DIR, "GameplayScene");
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// A sound little city: three slots opened one after the other (the last through an object id),
// two evolutions of one star, two milestones, one grid.
struct Files {
    // Keyed by path relative to the content root. The accessors below use operator[] and so never
    // fail on a wrong key: a mistyped path silently adds a new document that Lint then writes,
    // instead of changing the intended one.
    std::map<std::string, Json> json;
    // Holds text that no Json value could carry, such as a file cut off in the middle.
    std::map<std::string, std::string> raw;  // written as they are, after json

    Json& Scene() { return json["scenes/City.json"]; }
    // Slots are found by position, not by id: object 0 is Managers, so slot 0 is object 1 and slot
    // 2 is object 3. The result is a reference into this Files, so a case can assign to it
    // directly.
    Json& Slot(int index) {
        return Scene()["objects"][static_cast<size_t>(1 + index)]["components"][0]["fields"];
    }
    // The grid sits at index 4, right after Managers and the three slots. Adding or reordering
    // objects before it in SoundCity would make this and Slot point at the wrong fields.
    Json& Grid() { return Scene()["objects"][4]["components"][0]["fields"]; }
    // The id here is the file name, which stays fixed. A case may change the buildingId inside the
    // file, so the two can differ, as when b8.json claims to be b9.
    Json& Building(const std::string& id) { return json["resources/B/" + id + ".json"]["fields"]; }
    Json& Evolutions() { return json["resources/Evo.json"]["fields"]["evolutions"]; }
};

// Each slot takes two ids beyond its object id: componentId for the BuildingSlot and componentId +
// 1 for the child that m_input points at. With 11 the child is 12, so callers must leave the
// following number free. unlocks is an array of local ids, each naming a slot's component or its
// object.
Json SlotObject(int objectId, int componentId, const std::string& slotId, bool open, int milestone,
                Json unlocks) {
    return {{"id", objectId},
            {"name", "Slot " + slotId},
            {"components",
             {{{"type", "BuildingSlot"},
               {"id", componentId},
               {"fields",
                {{"m_slotId", slotId},
                 {"m_isUnlockedByDefault", open},
                 {"m_milestoneRequired", milestone},
                 {"m_unlocksOtherSlots", unlocks},
                 {"m_predefinedOptions", {"B/b1"}},
                 {"m_input", componentId + 1}}}}}},
            {"children", {{{"id", componentId + 1}, {"name", "Tap"}}}}};
}

// Builds a fresh city on each call, so a case can damage its copy without affecting the next.
// Everything must agree here, because the broken cases mean something only if the starting point
// yields no problems.
Files SoundCity() {
    Files f;
    // One bare model serves for buildings, houses and grid cells alike, since the lint needs the
    // templates to exist and resolve, not to look different.
    const Json model = {{"objects", {{{"name", "Model"}}}}};
    f.json["templates/T/Model.json"] = model;
    f.json["templates/T/Cell.json"] = model;
    Json buildings = Json::array();
    // The numbers b1 to b8 matter: the cases below show that losing b1 or b8 is a problem even
    // while eight files remain. Each has three visuals because the two evolutions have one star
    // each, and 1 + 1 stars plus the starting look make 3.
    for (int i = 1; i <= 8; ++i) {
        const std::string id = "b" + std::to_string(i);
        f.json["resources/B/" + id + ".json"] = {
            {"type", "BuildingConfig"},
            {"fields", {{"buildingId", id}, {"visualPrefabs", {"T/Model", "T/Model", "T/Model"}}}}};
        buildings.push_back("B/" + id);
    }
    // References leave out the folder and the extension: "Evo" means resources/Evo.json, while
    // "T/Model" in a template field means templates/T/Model.json.
    f.json["resources/AllBuildingsConfig.json"] = {
        {"type", "AllBuildingsConfig"}, {"fields", {{"buildings", buildings}, {"evolutionConfig", "Evo"}}}};
    f.json["resources/Evo.json"] = {
        {"type", "BuildingsEvolutionConfig"},
        {"fields",
         {{"evolutions",
           {{{"starsCount", 1}, {"levelsPerStar", 2}}, {{"starsCount", 1}, {"levelsPerStar", 2}}}}}}};
    // Milestones are counted from 1 in slots and messages, so these two entries allow a slot to
    // require 0, 1 or 2, where 0 means none.
    f.json["resources/Pop.json"] = {
        {"type", "PopulationConfig"},
        {"fields",
         {{"populationBase", 5},
          {"milestones", {{{"populationRequired", 10}}, {{"populationRequired", 20}}}}}}};
    f.json["resources/Burnt.json"] = {{"type", "BurntHouseConfig"}, {"fields", {{"variants", {"T/Model"}}}}};
    // House and Burnt are reached only through other assets: the scene names Grid, Grid names
    // House, and House names Burnt. A missing model in either proves that the lint follows the
    // whole chain. No size is given, and the house still counts as 1x1.
    f.json["resources/House.json"] = {
        {"type", "HouseConfig"},
        {"fields",
         {{"burntVisuals", "Burnt"}, {"visuals", {{{"level", 1}, {"visualPrefabs", {"T/Model"}}}}}}}};
    f.json["resources/Grid.json"] = {{"type", "HouseGridContent"},
                                     {"fields", {{"allowedConfigs", {{{"config", "House"}, {"limit", 0}}}}}}};
    Json objects = Json::array();
    objects.push_back(
        {{"id", 1},
         {"name", "Managers"},
         {"components", {{{"type", "Population"}, {"id", 2}, {"fields", {{"m_populationConfig", "Pop"}}}}}}});
    // The three slots form a chain: s1 is open and unlocks 21, the component of s2, which unlocks
    // 30, the object of s3. Both ways of naming a slot are thus covered. Their milestones 0, 1 and
    // 2 use the full range of the table.
    objects.push_back(SlotObject(10, 11, "s1", true, 0, {21}));
    objects.push_back(SlotObject(20, 21, "s2", false, 1, {30}));
    objects.push_back(SlotObject(30, 31, "s3", false, 2, Json::array()));
    // The grid is 3 by 2, so cell x runs from 0 to 2 and y from 0 to 1. Evolution numbers count
    // from 1, so the 2 required at [1,1] is the last one the table has.
    objects.push_back({{"name", "Grid"},
                       {"components",
                        {{{"type", "HouseGrid"},
                          {"fields",
                           {{"m_gridSize", {3, 2}},
                            {"m_content", "Grid"},
                            {"m_excludedCells", {{0, 0}}},
                            {"m_evolutionRequired", {{{"position", {1, 1}}, {"evolutionNumber", 2}}}},
                            {"m_cellsContainer", 41},
                            {"m_houseSlotPrefab", "T/Cell"}}}}}},
                       {"children", {{{"id", 41}, {"name", "Cells"}}}}});
    // Roads: a triangle with a tail (node ids 50..53), one built from the start.
    const auto node = [](int id, const std::string& name, double x, double z, Json links, bool built) {
        // RoadNode must stay component 0 and Crossroad component 1, because Links and several
        // cases reach them by index. Crossroad refers back to the node through the object id.
        return Json{{"id", id},
                    {"name", name},
                    {"position", {x, 0, z}},
                    {"components",
                     {{{"type", "RoadNode"}, {"fields", {{"m_links", links}, {"m_isBuiltByDefault", built}}}},
                      {{"type", "Crossroad"}, {"fields", {{"m_roadNode", id}}}}}}};
    };
    // Each road is listed at one end only. n3 links to n0 but n0 does not list n3, so the network
    // counts as whole only if links are followed both ways.
    Json roads =
        Json::array({node(50, "n0", 0, 0, {51, 52}, true), node(51, "n1", 3, 0, {52}, false),
                     node(52, "n2", 0, 3, Json::array(), false), node(53, "n3", -3, 0, {50}, false)});
    objects.push_back({{"name", "Roads"}, {"position", {10, 0, 0}}, {"children", roads}});
    objects.push_back(
        {{"name", "Traffic"},
         {"components",
          {{{"type", "RoadConnectionBuilder"}, {"fields", {{"m_roadConnectionPrefab", "T/Segment"}}}},
           {{"type", "CarSpawner"}, {"fields", {{"m_carPrefabs", {"T/Car"}}}}}}}});
    // Ids 1, 2 and 3 are also free to use here although the scene has its own 1 and 2, because
    // local ids belong to one file. The visual names child object 2, whose RoadLineVisual points
    // back at root object 1 and at its sibling component 3.
    f.json["templates/T/Segment.json"] = {
        {"objects",
         {{{"id", 1},
           {"name", "Segment"},
           {"components",
            {{{"type", "RoadConnection"}, {"fields", {{"m_visuals", {{{"level", 1}, {"visual", 2}}}}}}}}},
           {"children",
            {{{"id", 2},
              {"name", "Line"},
              {"components",
               {{{"type", "LineRenderer"}, {"id", 3}},
                {{"type", "RoadLineVisual"},
                 {"fields", {{"m_connection", 1}, {"m_lineRenderer", 3}}}}}}}}}}}}};
    // The root carries both Car and RegularCar, in this order. The spawner's templates need the
    // second, and one case removes it by index 1.
    f.json["templates/T/Car.json"] = {
        {"objects", {{{"name", "Car"}, {"components", {{{"type", "Car"}}, {{"type", "RegularCar"}}}}}}}};
    f.json["scenes/City.json"] = {{"objects", objects}};
    return f;
}

// The road node with this object id (50..53) in the sound city.
Json& RoadNodeObject(Files& f, int id) {
    // Searches by name, using value() because it tolerates an object without one, then by child
    // id. The returned reference points into f and holds only while the surrounding arrays are not
    // resized. An unknown id throws, so a mistyped case fails instead of passing quietly.
    for (Json& object : f.Scene()["objects"])
        if (object.value("name", "") == "Roads")
            for (Json& child : object["children"])
                if (child["id"] == id) return child;
    throw std::runtime_error("no road node " + std::to_string(id));
}
// Relies on RoadNode being the first component of the node.
Json& Links(Files& f, int id) {
    return RoadNodeObject(f, id)["components"][0]["fields"]["m_links"];
}

// Writes the documents to a temporary content folder and lints the scene "City", so the tests
// cover file reading and parsing too. The raw texts go last so that they win over a json document
// of the same path. The lint runs in the return expression, while the folder object is still
// alive.
std::vector<std::string> Lint(const Files& files) {
    testing_support::TempContent content;
    for (const auto& [path, document] : files.json) content.Write(path, document.dump());
    for (const auto& [path, text] : files.raw) content.Write(path, text);
    return content_lint::LintContent(content.path(), "City");
}

// The baseline for the broken cases: a message already present here could make one of them pass
// without its damage being noticed.
TEST(ContentLint, SoundFixtureHasNoProblems) {
    const std::vector<std::string> problems = Lint(SoundCity());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// expected is a piece of a problem line, not the whole line, so most cases need not repeat the
// file and field in front of it.
struct BrokenCase {
    const char* name;
    std::function<void(Files&)> breakIt;
    const char* expected;
};

// Each entry damages one thing, but the damage may cause further problems. Renaming b7 to b2, for
// example, both repeats b2 and leaves b7 absent, and only the expected text is looked for.
const BrokenCase kBrokenCases[] = {
    {"duplicate slot id", [](Files& f) { f.Slot(1)["m_slotId"] = "s1"; },
     "slot id 's1' is used more than once"},
    {"empty slot id", [](Files& f) { f.Slot(2)["m_slotId"] = ""; }, "empty m_slotId"},
    {"dangling unlock",
     [](Files& f) {
         f.Slot(0)["m_unlocksOtherSlots"] = {21, 99};
     },
     "local id 99 does not exist"},
    {"unlock of an object without a slot",
     [](Files& f) {
         // Id 1 exists but is the Managers object, which holds no slot. The next case uses id 2, a
         // component of another type, and gets a different message.
         f.Slot(0)["m_unlocksOtherSlots"] = {21, 1};
     },
     "names object 'Managers', which has no BuildingSlot"},
    {"unlock of another component type",
     [](Files& f) {
         f.Slot(0)["m_unlocksOtherSlots"] = {21, 2};
     },
     "local id 2 names a Population, expected a BuildingSlot"},
    {"dangling tap target", [](Files& f) { f.Slot(2)["m_input"] = 77; }, "local id 77 does not exist"},
    {"duplicate local id", [](Files& f) { f.Scene()["objects"][4]["children"][0]["id"] = 12; },
     "duplicate local id 12"},
    {"missing predefined building", [](Files& f) { f.Slot(0)["m_predefinedOptions"] = {"B/b9"}; },
     "'resources/B/b9.json' does not exist"},
    {"asset of the wrong type", [](Files& f) { f.Grid()["m_content"] = "Pop"; },
     "asset 'Pop' is a PopulationConfig, expected a HouseGridContent"},
    {"missing building model", [](Files& f) { f.Building("b3")["visualPrefabs"][1] = "T/Nope"; },
     "'templates/T/Nope.json' does not exist"},
    {"missing house model",
     [](Files& f) { f.json["resources/House.json"]["fields"]["visuals"][0]["visualPrefabs"] = {"T/Gone"}; },
     "'templates/T/Gone.json' does not exist"},
    {"missing burnt model",
     [](Files& f) { f.json["resources/Burnt.json"]["fields"]["variants"] = {"T/Ash"}; },
     "'templates/T/Ash.json' does not exist"},
    {"template path leaving the folder", [](Files& f) { f.Grid()["m_houseSlotPrefab"] = "../../etc/passwd"; },
     "template path '../../etc/passwd' leaves the content folder"},
    {"dangling id inside a template",
     [](Files& f) {
         // Replaces the grid's cell template. The expected text starts with the template's own
         // path, which pins down that the problem is reported where the bad id stands and not in
         // the scene that led there.
         f.json["templates/T/Cell.json"] = {
             {"objects",
              {{{"id", 1},
                {"name", "Cell"},
                {"components", {{{"type", "DecorationLine"}, {"fields", {{"m_lineRenderer", 9}}}}}}}}}};
     },
     "templates/T/Cell.json: object 'Cell', component 'DecorationLine', field 'm_lineRenderer': local id 9 "
     "does not exist"},
    {"missing asset named inside a template",
     [](Files& f) {
         // Follows a longer route: the scene names this template, and the template names an asset.
         // The lint must keep resolving after it enters a template.
         f.json["templates/T/Cell.json"] = {
             {"objects",
              {{{"name", "Cell"},
                {"components", {{{"type", "HouseGrid"}, {"fields", {{"m_content", "Nope"}}}}}}}}}};
     },
     "'resources/Nope.json' does not exist"},
    {"broken template file", [](Files& f) { f.raw["templates/T/Cell.json"] = "{\"objects\": ["; },
     "not valid JSON"},
    {"slot nobody opens", [](Files& f) { f.Slot(0)["m_unlocksOtherSlots"] = Json::array(); },
     "slot 's2' can never be reached"},
    {"chain broken by an impossible milestone", [](Files& f) { f.Slot(1)["m_milestoneRequired"] = 3; },
     "slot 's3' can never be reached"},
    {"milestone beyond the table", [](Files& f) { f.Slot(2)["m_milestoneRequired"] = 3; },
     "slot 's3' needs milestone 3, but there are only 2"},
    {"no slot open at the start", [](Files& f) { f.Slot(0)["m_isUnlockedByDefault"] = false; },
     "no building slot is open at the start"},
    {"milestones not ascending",
     [](Files& f) { f.json["resources/Pop.json"]["fields"]["milestones"][1]["populationRequired"] = 10; },
     "milestone 2 needs 10, not above the one before (10)"},
    {"no milestones", [](Files& f) { f.json["resources/Pop.json"]["fields"]["milestones"] = Json::array(); },
     "no milestones"},
    {"no population", [](Files& f) { f.Scene()["objects"][0]["components"] = Json::array(); },
     "the scene has no Population component"},
    {"zero levels per star", [](Files& f) { f.Evolutions()[1]["levelsPerStar"] = 0; },
     "levelsPerStar must be positive"},
    {"negative stars", [](Files& f) { f.Evolutions()[0]["starsCount"] = -1; }, "starsCount must be positive"},
    {"empty evolution table", [](Files& f) { f.Evolutions() = Json::array(); },
     "the evolution table is empty"},
    {"building type missing", [](Files& f) { f.Building("b8")["buildingId"] = "b9"; },
     "building type 'b8' is missing"},
    {"fire station missing", [](Files& f) { f.Building("b1")["buildingId"] = "B1"; },
     "building type 'b1' is missing"},
    {"building id twice", [](Files& f) { f.Building("b7")["buildingId"] = "b2"; },
     "buildingId 'b2' is listed more than once"},
    {"fewer visuals than star stages",
     [](Files& f) {
         // Two visuals against the three needed: one for the start and one for each of the two
         // stars.
         f.Building("b2")["visualPrefabs"] = {"T/Model", "T/Model"};
     },
     "building 'b2' has 2 visualPrefabs, needs 3 (one per star stage)"},
    // Default evolutions have 3 stars of 5 levels: a missing starsCount is not zero.
    {"stars count left at its default", [](Files& f) { f.Evolutions()[0].erase("starsCount"); },
     "building 'b1' has 3 visualPrefabs, needs 5 (one per star stage)"},
    {"evolution requirement beyond the table",
     [](Files& f) { f.Grid()["m_evolutionRequired"][0]["evolutionNumber"] = 3; },
     "evolution 3 does not exist (the table has 2)"},
    {"excluded cell outside the grid",
     [](Files& f) {
         // x is 3 in a grid 3 wide, the first value past the edge.
         f.Grid()["m_excludedCells"] = {{3, 0}};
     },
     "cell [3,0] is outside the grid"},
    {"road node without a crossroad", [](Files& f) { RoadNodeObject(f, 51)["components"].erase(1); },
     "road node 'n1' has no Crossroad"},
    {"link to a missing node",
     [](Files& f) {
         // The valid link to 52 stays, so the missing 98 is the only damage to the network.
         Links(f, 51) = {52, 98};
     },
     "local id 98 does not exist"},
    {"link to something else",
     [](Files& f) {
         Links(f, 51) = {52, 2};
     },
     "local id 2 names a Population, expected a RoadNode"},
    {"node linked to itself", [](Files& f) { Links(f, 52) = {52}; }, "road node 'n2' is linked to itself"},
    {"link listed twice",
     [](Files& f) {
         Links(f, 50) = {51, 52, 51};
     },
     "road node 'n0' lists a link twice"},
    {"road of no length",
     [](Files& f) {
         // This is the position of n2, to which n1 is linked, so the road between them shrinks to
         // a point.
         RoadNodeObject(f, 51)["position"] = {0, 0, 3};
     },
     "the road from 'n1' to 'n2' has no length"},
    {"two nodes at one place",
     [](Files& f) {
         // This is the position of n1. n3 and n1 share no road, so the length check alone would
         // not find the clash.
         RoadNodeObject(f, 53)["position"] = {3, 0, 0};
     },
     "road nodes 'n1' and 'n3' stand at the same place"},
    {"network in two pieces", [](Files& f) { Links(f, 53) = Json::array(); },
     "the road network falls apart: 'n3' cannot be reached from 'n0'"},
    {"no road built from the start",
     [](Files& f) { RoadNodeObject(f, 50)["components"][0]["fields"]["m_isBuiltByDefault"] = false; },
     "no road node is built from the start"},
    {"segment without a first line",
     [](Files& f) {
         // Leaves the segment with a visual for level 2 but none for level 1.
         f.json["templates/T/Segment.json"]["objects"][0]["components"][0]["fields"]["m_visuals"][0]
               ["level"] = 2;
     },
     "a road segment needs a visual of level 1"},
    {"missing segment template", [](Files& f) { f.json.erase("templates/T/Segment.json"); },
     "'templates/T/Segment.json' does not exist"},
    {"regular car template that is no regular car",
     [](Files& f) { f.json["templates/T/Car.json"]["objects"][0]["components"].erase(1); },
     "car template 'T/Car' has no RegularCar at its root"},
    {"building car that is no car", [](Files& f) { f.Building("b1")["carPrefab"] = "T/Model"; },
     "car template 'T/Model' has no Car at its root"},
    {"grid content without a starter house",
     [](Files& f) { f.json["resources/House.json"]["fields"]["visuals"][0]["level"] = 2; },
     "no 1x1 house kind starting below level 2"},
};

// Every case starts from a new SoundCity and passes if at least one problem contains its expected
// text. EXPECT keeps the loop going after a failure, and SCOPED_TRACE adds the case name, since
// all cases share one assertion.
TEST(ContentLint, EachBrokenVariantIsReported) {
    for (const BrokenCase& c : kBrokenCases) {
        SCOPED_TRACE(c.name);
        Files files = SoundCity();
        c.breakIt(files);
        const std::vector<std::string> problems = Lint(files);
        bool found = false;
        for (const std::string& p : problems) found = found || p.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << "expected \"" << c.expected << "\" among:\n" << Joined(problems);
    }
}

// Checks the exact line, where the table above only looks for a part of it. The trailing /1 is the
// zero-based position of 99 in the list.
TEST(ContentLint, ProblemsNameTheFileAndTheField) {
    Files files = SoundCity();
    files.Slot(0)["m_unlocksOtherSlots"] = {21, 99};
    const std::vector<std::string> problems = Lint(files);
    // ASSERT stops the test here if the count is wrong, so problems[0] is never read from an empty
    // list. It also shows that one bad id gives exactly one problem.
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_EQ(problems[0],
              "scenes/City.json: object 'Slot s1', component 'BuildingSlot', field 'm_unlocksOtherSlots/1': "
              "local id 99 does not exist");
}

}  // namespace
