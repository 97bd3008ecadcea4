// Scenes, templates and assets read from JSON: references, async loads, persistence and bad data.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Event.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/TestEngine.h"

namespace {

// Probe appends a line here from Awake and OnDestroy, so the tests can check the order and the
// state each call saw. It is global and outlives the fixture's engine, so SetUp empties it before
// each test.
std::vector<std::string> g_events;

// Element type of TableAsset::levels. A key missing from the JSON leaves the initial value:
// {"cost":120} gives cost 120 and income 0.
struct Level {
    int cost = 0;
    float income = 0;
    static void Reflect(engine::TypeBuilder<Level>& t) {
        t.Field("cost", &Level::cost).Field("income", &Level::income);
    }
};

// Asset with a plain field, a list of reflected structs and a reference to its own type, so that
// one file exercises nested reading and an asset that names itself.
class TableAsset : public engine::Asset {
public:
    std::string title;
    std::vector<Level> levels;
    engine::AssetRef<TableAsset> next;
    static void Reflect(engine::TypeBuilder<TableAsset>& t) {
        t.Field("title", &TableAsset::title)
            .Field("levels", &TableAsset::levels)
            .Field("next", &TableAsset::next);
    }
};

// The component the tests read from JSON: one field of each kind that matters here (plain value,
// color, object and component reference, template, asset, event). The strings given in Reflect are
// the keys under "fields" and the names the error lines quote, so renaming one breaks both the
// documents and the expected messages.
class Probe : public engine::Component {
public:
    std::string m_label;
    // 7 appears in no test document, so finding it after a load shows that the field was missing
    // or its value refused.
    int m_count = 7;
    engine::Color m_color;
    engine::Ref<engine::GameObject> m_other;
    engine::Ref<Probe> m_peer;
    engine::TemplateRef m_prefab;
    engine::AssetRef<TableAsset> m_table;
    engine::Event m_onClick;
    // Left out of Reflect, so a document cannot set it; it counts the calls that arrive through
    // events.
    int hits = 0;

    // Reached by its registered name "Hit" from the m_onClick entries of the documents.
    void Hit() { ++hits; }
    static void Reflect(engine::TypeBuilder<Probe>& t) {
        t.Field("m_label", &Probe::m_label)
            .Field("m_count", &Probe::m_count)
            .Field("m_color", &Probe::m_color)
            .Field("m_other", &Probe::m_other)
            .Field("m_peer", &Probe::m_peer)
            .Field("m_prefab", &Probe::m_prefab)
            .Field("m_table", &Probe::m_table)
            .Field("m_onClick", &Probe::m_onClick)
            .Method("Hit", &Probe::Hit);
    }

protected:
    // Awake must already see resolved references.
    void Awake() override {
        // Records the peer's label, not just its presence: "a:Awake peer=b" needs the reference
        // resolved and also the peer's own fields read before the first Awake.
        g_events.push_back(m_label + ":Awake peer=" + (m_peer ? m_peer->m_label : "none"));
    }
    void OnDestroy() override { g_events.push_back(m_label + ":OnDestroy"); }
};

class SceneDataTest : public ::testing::Test {
protected:
    // GoogleTest runs this for each suite, and SceneDataBadInput inherits it, so both types are
    // registered twice when the two suites share a process. Registration has to bear the repeat.
    static void SetUpTestSuite() {
        engine::TypeRegistry::RegisterComponent<Probe>("Probe");
        engine::TypeRegistry::RegisterAsset<TableAsset>("TableAsset");
    }
    // The fixture's members are built before SetUp runs, so the engine is already up when these
    // files are written; they have to be found at load time, not listed at start.
    void SetUp() override {
        g_events.clear();
        // Ids belong to their own document. Here 2 is Roof, while in City.json 2 is the object B,
        // so a House placed in City must still point its m_other at its own Roof.
        content.Write("templates/House.json", R"({"objects":[{"id":1,"name":"House","components":[
            {"type":"Probe","fields":{"m_label":"house","m_other":2}}],
            "children":[{"id":2,"name":"Roof","position":[0,2,0]}]}]})");
        // "next" names this very file, so loading it must hand back the asset being loaded instead
        // of starting again.
        content.Write("resources/Tables/Main.json", R"({"type":"TableAsset","fields":{"title":"main",
            "levels":[{"cost":30,"income":1.5},{"cost":120}],"next":"Tables/Main"}})");
        // The two peers refer to each other in both permitted ways: A's m_peer is 20, the id of a
        // component, and B's is 1, the id of an object. A's reference also points forward, to an
        // object that comes later in the file. Overrides are keyed by component type.
        content.Write("scenes/City.json", R"({"objects":[
            {"id":1,"name":"A","position":[1,0,2],"components":[{"type":"Probe","id":10,"fields":{
                "m_label":"a","m_peer":20,"m_other":2,"m_color":"#FF8000","m_prefab":"House","m_table":"Tables/Main",
                "m_onClick":[{"target":2,"component":"Probe","method":"Hit"}]}}]},
            {"id":2,"name":"B","components":[{"type":"Probe","id":20,"fields":{"m_label":"b","m_peer":1}}],
             "children":[{"name":"Street","template":"House","position":[5,0,0],"overrides":{"Probe":{"m_label":"street"}}}]}
        ]})");
        content.Write(
            "scenes/Other.json",
            R"({"objects":[{"name":"O","components":[{"type":"Probe","fields":{"m_label":"o"}}]}]})");
    }
    // Must be declared before engine: the engine's initializer calls content.path(), and members
    // are destroyed in reverse, so the engine is gone before the content folder's owner.
    testing_support::TempContent content;
    testing_support::TestEngine engine{content.path()};
};

TEST_F(SceneDataTest, SceneFieldsAndReferencesResolveBeforeAwake) {
    engine::Scene* scene = engine->scenes().LoadScene("City");
    ASSERT_NE(scene, nullptr);
    // A and B; Street is a child of B and does not count as a root.
    EXPECT_EQ(scene->rootCount(), 2);
    auto* a = engine::GameObject::Find("A")->GetComponent<Probe>();
    auto* b = engine::GameObject::Find("B")->GetComponent<Probe>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->m_peer.Get(), b);
    EXPECT_EQ(b->m_peer.Get(), a) << "an object id names the first component of the wanted type";
    EXPECT_EQ(a->m_other.Get(), &b->gameObject());
    EXPECT_EQ(a->m_count, 7) << "missing fields keep their defaults";
    // The green byte of "#FF8000" is 0x80, which is 128, and channels are stored as fractions of
    // 255.
    EXPECT_FLOAT_EQ(a->m_color.g, 128.0f / 255.0f);
    EXPECT_EQ(a->transform().position(), engine::Vec3(1, 0, 2));
    ASSERT_TRUE(a->m_table);
    EXPECT_EQ(a->m_table->levels.size(), 2u);
    EXPECT_EQ(a->m_table->levels[1].cost, 120);
    EXPECT_EQ(a->m_table->next.get(), a->m_table.get()) << "an asset may refer to itself";
    // Every Awake saw its peer already resolved.
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "a:Awake peer=b"), g_events.end());
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "b:Awake peer=a"), g_events.end());
    // The stored call names object 2 and component "Probe", so it lands on B's Probe although the
    // event belongs to A.
    a->m_onClick.Invoke();
    EXPECT_EQ(b->hits, 1);
}

TEST_F(SceneDataTest, TemplateInstancesHaveTheirOwnInternalReferences) {
    engine->scenes().LoadScene("City");
    auto* street = engine::GameObject::Find("Street");
    ASSERT_NE(street, nullptr);
    auto* probe = street->GetComponent<Probe>();
    EXPECT_EQ(probe->m_label, "street") << "instance overrides win over the template";
    ASSERT_TRUE(probe->m_other);
    // The template says m_other is 2. Looked up among the scene's ids that would be B; Roof shows
    // that the template's own ids were used.
    EXPECT_EQ(probe->m_other->name(), "Roof");
    EXPECT_EQ(probe->m_other->transform().parent(), &street->transform());

    auto* a = engine::GameObject::Find("A")->GetComponent<Probe>();
    // Takes the template from a field filled by the scene file, so this also covers a TemplateRef
    // read from data.
    engine::GameObject* copy =
        engine::Instantiate(a->m_prefab, &a->transform(), {0, 0, 9}, engine::Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    auto* copyProbe = copy->GetComponent<Probe>();
    EXPECT_EQ(copyProbe->m_label, "house");
    EXPECT_EQ(copyProbe->m_other->transform().parent(), &copy->transform())
        << "re-pointed to the copy's roof";
    EXPECT_NE(copyProbe->m_other.Get(), probe->m_other.Get());
    // The position given is a world position: the parent A stands at (1,0,2), so taken as a local
    // one it would come out at (1,0,11).
    EXPECT_EQ(copy->transform().position(), engine::Vec3(0, 0, 9));
    EXPECT_EQ(copy->scene(), a->gameObject().scene());
}

// The first copy of a template is read from its document; the ones after it are built from what
// that read did. Every copy must come out the same, with its references inside itself.
std::string DescribeCopy(const engine::GameObject& root) {
    // Writes an object as its path below the copy's root, so that equal copies give equal text
    // even though their objects differ. For a knob under a door the path grows from "/Knob" to
    // "/Door/Knob" and comes back as "root/Door/Knob"; an object that does not lie under the root
    // gives "outside".
    auto where = [&root](const engine::GameObject* go) -> std::string {
        if (!go) return "null";
        std::string path;
        for (const engine::Transform* t = &go->transform(); t; t = t->parent()) {
            // Tested before the name is added, so the root itself reads "root" and its own name
            // stays out of the paths.
            if (t == &root.transform()) return "root" + path;
            path = "/" + t->gameObject().name() + path;
        }
        return "outside";
    };
    std::string out;
    // A local struct because the walk calls itself, which a plain lambda cannot do by name. Its
    // function cannot capture the enclosing locals, so out and where are passed down.
    struct Walk {
        static void Tree(const engine::GameObject& go, std::string& out, const decltype(where)& where) {
            const engine::Transform& t = go.transform();
            out += fmt::format("[{} active={} p=({},{},{}) r=({},{},{},{}) s=({},{},{})", go.name(),
                               go.activeSelf(), t.localPosition().x, t.localPosition().y, t.localPosition().z,
                               t.localRotation().w, t.localRotation().x, t.localRotation().y,
                               t.localRotation().z, t.localScale().x, t.localScale().y, t.localScale().z);
            for (const auto& c : go.components()) {
                const auto* probe = dynamic_cast<const Probe*>(c.get());
                if (!probe) continue;
                // The table and the template are printed by address on purpose: they are shared,
                // so copies match only if they hold the same loaded ones. Objects inside the copy
                // go through where instead.
                out += fmt::format(
                    " Probe(enabled={} label={} count={} color={},{},{},{} table={} prefab={} ",
                    probe->enabled(), probe->m_label, probe->m_count, probe->m_color.r, probe->m_color.g,
                    probe->m_color.b, probe->m_color.a, static_cast<const void*>(probe->m_table.get()),
                    static_cast<const void*>(probe->m_prefab.value.get()));
                out += "peer=" + where(probe->m_peer ? &probe->m_peer->gameObject() : nullptr) +
                       " other=" + where(probe->m_other.Get()) + " calls=";
                // A call keeps an id, and the object found may be a component or a game object.
                // Both are reduced to the game object, so a call aimed at a component and one
                // aimed at its object read alike. A target that is not found reads "null".
                for (const auto& call : probe->m_onClick.persistentCalls()) {
                    auto* target = engine::FindObject(call.target);
                    auto* asComponent = dynamic_cast<engine::Component*>(target);
                    out += where(asComponent ? &asComponent->gameObject()
                                             : dynamic_cast<engine::GameObject*>(target)) +
                           "." + call.method + ";";
                }
                out += ")";
            }
            // Children are written before the closing bracket, so the text shows the nesting and a
            // child hung on the wrong parent changes it.
            for (const engine::Transform* child : t.children()) Tree(child->gameObject(), out, where);
            out += "]";
        }
    };
    Walk::Tree(root, out, where);
    return out;
}

// The document mixes the cases a copy could get wrong: references down (Block to Door) and up
// (Door to Block), a call by component id and one by object id, an inactive object, a disabled
// component, an empty event and a child without components.
TEST_F(SceneDataTest, EveryCopyOfATemplateComesOutTheSame) {
    content.Write("templates/Block.json", R"({"objects":[{"id":1,"name":"Block","position":[1,2,3],
        "components":[{"type":"Probe","id":5,"fields":{"m_label":"block","m_count":3,"m_color":"#102030",
            "m_table":"Tables/Main","m_prefab":"House","m_peer":6,"m_other":2,
            "m_onClick":[{"target":6,"method":"Hit"},{"target":2,"component":"Probe","method":"Hit"}]}}],
        "children":[
          {"id":2,"name":"Door","active":false,"rotation":[0,90,0],"scale":2,
           "components":[{"type":"Probe","id":6,"enabled":false,"fields":{"m_label":"door","m_other":1,"m_peer":0}}],
           "children":[{"name":"Knob","scale":[1,0.5,1],"components":[{"type":"Probe","fields":{"m_onClick":[]}}]}]},
          {"name":"Yard","position":[0,-1,0]}]}]})");
    auto tmpl = engine->resources().LoadTemplate("Block");
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    std::vector<engine::GameObject*> copies;
    for (int i = 0; i < 4; ++i) copies.push_back(tmpl->Instantiate(&holder->transform()));
    const std::string first = DescribeCopy(*copies[0]);
    EXPECT_NE(first.find("Door active=false"), std::string::npos) << first;
    // m_peer 6 is the Door's Probe and m_other 2 the Door itself, so both read root/Door. The two
    // calls, target 6 without a component name and target 2 with one, also end at the same place.
    EXPECT_NE(first.find("peer=root/Door other=root/Door calls=root/Door.Hit;root/Door.Hit;"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("enabled=false label=door count=7"), std::string::npos) << first;
    for (size_t i = 1; i < copies.size(); ++i) {
        EXPECT_EQ(DescribeCopy(*copies[i]), first) << "copy " << i;
        // Equal texts show equal shape; this shows that the copies have separate doors behind it.
        EXPECT_NE(copies[i]->GetComponent<Probe>()->m_peer.Get(),
                  copies[0]->GetComponent<Probe>()->m_peer.Get());
    }
    // Each copy woke up as the first did: Awake saw its peer resolved; the inactive door slept.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "block:Awake peer=door"), 4);
    // rfind from position 0 can match only at the start, so "block:Awake peer=door" is not counted
    // as an event of the door.
    EXPECT_EQ(std::count_if(g_events.begin(), g_events.end(),
                            [](const std::string& e) { return e.rfind("door:", 0) == 0; }),
              0);
    // Both stored calls reach this copy's own door, hence 2 hits there and none in copy 2. They
    // arrive although the door is inactive and its Probe disabled.
    copies[3]->GetComponent<Probe>()->m_onClick.Invoke();
    EXPECT_EQ(copies[3]->transform().GetChild(0)->gameObject().GetComponent<Probe>()->hits, 2);
    EXPECT_EQ(copies[2]->transform().GetChild(0)->gameObject().GetComponent<Probe>()->hits, 0);
}

TEST_F(SceneDataTest, EveryCopyOfABrokenTemplateReportsItsFault) {
    content.Write("templates/Broken.json", R"({"objects":[{"id":1,"name":"Broken","components":[
        {"type":"Probe","fields":{"m_label":"b","m_count":"many"}}]}]})");
    auto tmpl = engine->resources().LoadTemplate("Broken");
    ASSERT_NE(tmpl, nullptr);
    // The capture starts after LoadTemplate, so the three lines counted below come from the three
    // copies, one each.
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* copy = tmpl->Instantiate();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetComponent<Probe>()->m_label, "b");
        EXPECT_EQ(copy->GetComponent<Probe>()->m_count, 7);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "field 'm_count': expected an integer"), 3);
}

TEST_F(SceneDataTest, SingleLoadReplacesScenesButKeepsPersistentObjects) {
    engine->scenes().LoadScene("City");
    auto* keeper = engine::GameObject::Create("Keeper");
    engine::GameObject::DontDestroyOnLoad(keeper);
    std::vector<std::string> loaded, unloaded;
    // Added after City was loaded, so loaded holds just the scene of the second load.
    engine->scenes().AddSceneLoaded(
        [&](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name()); });
    engine->scenes().AddSceneUnloaded([&](engine::Scene& s) { unloaded.push_back(s.name()); });
    engine->scenes().LoadScene("Other");
    EXPECT_EQ(loaded, std::vector<std::string>{"Other"});
    EXPECT_EQ(unloaded, std::vector<std::string>{"City"});
    EXPECT_EQ(engine::GameObject::Find("A"), nullptr);
    EXPECT_TRUE(keeper->IsAlive());
    // The kept object survives outside the count: whatever holds it is not reported as a scene.
    EXPECT_EQ(engine->scenes().sceneCount(), 1);
    EXPECT_EQ(engine->scenes().GetActiveScene()->name(), "Other");
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "a:OnDestroy"), g_events.end());
}

TEST_F(SceneDataTest, AsyncAdditiveLoadWaitsForActivationAndKeepsOrder) {
    engine->scenes().LoadScene("City");
    auto op = engine->scenes().LoadSceneAsync("Other", engine::LoadSceneMode::Additive);
    // Set before the first frame runs, otherwise the load could finish at once. The operation then
    // stays at progress 0.9, however many frames pass, until the flag is set again.
    op->allowSceneActivation = false;
    EXPECT_FALSE(op->isDone());
    engine.Frames(1);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(engine::GameObject::Find("O"), nullptr) << "built but asleep";
    EXPECT_TRUE(std::find(g_events.begin(), g_events.end(), "o:Awake peer=none") == g_events.end());
    engine.Frames(3);
    EXPECT_FALSE(op->isDone());
    bool completed = false;
    // Added while the operation is still waiting; it has to be called in the same frame that
    // activates the scene.
    op->OnCompleted([&](engine::AsyncOperation&) { completed = true; });
    op->allowSceneActivation = true;
    engine.Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    ASSERT_EQ(engine->scenes().sceneCount(), 2);
    EXPECT_EQ(engine->scenes().GetSceneAt(0)->name(), "City");
    EXPECT_EQ(engine->scenes().GetSceneAt(1)->name(), "Other");
    EXPECT_EQ(engine->scenes().GetActiveScene()->name(), "City")
        << "additive loads do not change the active scene";
    EXPECT_NE(engine::GameObject::Find("O"), nullptr);

    // City is the active scene here, so unloading it must also pass that role to the scene that
    // remains.
    auto unload = engine->scenes().UnloadSceneAsync(engine->scenes().GetSceneAt(0));
    engine.Frames(1);
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(engine->scenes().sceneCount(), 1);
    EXPECT_EQ(engine->scenes().GetActiveScene()->name(), "Other");
}

// One faulty scene file, a part of the error line it must give, and whether the object named Good
// exists afterwards.
struct BadCase {
    const char* name;
    std::string sceneText;
    const char* expectedLogFragment;
    // False just for the syntax case, where nothing can be read; with the other faults the rest of
    // the file still loads.
    bool goodObjectSurvives;
};

class SceneDataBadInput : public SceneDataTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SceneDataBadInput, RefusedWithOneLineNamingTheSpot) {
    const BadCase& c = GetParam();
    content.Write("scenes/Bad.json", c.sceneText);
    engine::LogCapture log;
    engine->scenes().LoadScene("Bad");
    // All captured lines joined, so that a failed count prints what was really logged.
    std::string lines;
    for (const auto& line : log.Lines()) lines += line.text + "\n";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.expectedLogFragment), 1) << c.name << "\n" << lines;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 1) << c.name << ": exactly one line\n" << lines;
    EXPECT_EQ(engine::GameObject::Find("Good") != nullptr, c.goodObjectSurvives) << c.name;
}

// Placed after the faulty object in the "unknown component" case, so its survival shows that
// reading goes on past a fault.
constexpr const char* kGood = R"({"name":"Good","components":[{"type":"Probe","fields":{"m_label":"g"}}]})";

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneDataBadInput,
    ::testing::Values(
        BadCase{"syntax", R"({"objects":[{"name":"Good",]})", "scenes/Bad.json: not valid JSON", false},
        BadCase{"unknown component",
                std::string(R"({"objects":[{"name":"X","components":[{"type":"Nope"}]},)") + kGood + "]}",
                "object 'X': unknown component type 'Nope'", true},
        BadCase{"unknown field",
                R"({"objects":[{"name":"Good","components":[{"type":"Probe","fields":{"m_nope":1}}]}]})",
                "object 'Good', component 'Probe', field 'm_nope': unknown field", true},
        BadCase{
            "wrong type",
            R"({"objects":[{"name":"Good","components":[{"type":"Probe","fields":{"m_count":"seven"}}]}]})",
            "component 'Probe', field 'm_count': expected an integer", true},
        BadCase{"dangling reference",
                R"({"objects":[{"name":"Good","components":[{"type":"Probe","fields":{"m_peer":99}}]}]})",
                "field 'm_peer': dangling reference to local id 99", true},
        BadCase{"missing template", R"({"objects":[{"name":"Good"},{"name":"T","template":"Nowhere"}]})",
                "object 'T': templates/Nowhere.json: template 'Nowhere' not found", true},
        BadCase{
            "path escaping content",
            R"({"objects":[{"name":"Good","components":[{"type":"Probe","fields":{"m_table":"../../etc/passwd"}}]}]})",
            "field 'm_table': resource path '../../etc/passwd' leaves the content folder", true}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so
        // "unknown field" becomes "unknown_field". The names must still differ from each other
        // after that.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Every fault of a file is one line naming its place: the object (as it was named when the fault
// was met), the component and the field. The whole list, in order, so a faster reader keeps them.
TEST_F(SceneDataTest, EachFaultIsOneLineNamingItsPlaceInFileOrder) {
    content.Write("templates/Sign.json", R"({"objects":[{"id":1,"name":"Sign","components":[
        {"type":"Probe","fields":{"m_count":"x","m_peer":1}}]}]})");
    content.Write("scenes/Faults.json", R"({"objects":[
        {"name":"First","id":3,"components":[{"type":"Probe","id":4,"colour":1,"fields":{"m_nope":0}},
            {"fields":{}}, 5, {"type":"Nope"}, {"type":"Probe","id":4,"enabled":"yes"}]},
        {"name":7,"id":3,"children":{"name":"NotAList"}},
        {"name":"Renamed","template":"Sign","position":[1,2],
         "overrides":{"Probe":{"m_label":4},"Text":{}},"components":[{"type":"Probe","fields":5}]},
        {"template":"Sign"},
        {"name":"Odd","template":9}
    ]})");
    engine::LogCapture log;
    ASSERT_NE(engine->scenes().LoadScene("Faults"), nullptr);
    std::vector<std::string> lines;
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) lines.push_back(line.text);
    const std::string f = "[Data] scenes/Faults.json: object ";
    const std::string t = "[Data] templates/Sign.json: object ";
    // Two stages show in the order. Faults of structure come first, for all objects in file order;
    // faults of field values follow, again in file order. So 'm_nope' of First, the first object,
    // comes after 'Odd', the last. The template's own bad field is reported for each of its two
    // instances, and before the override of the first one.
    const std::vector<std::string> expected = {
        f + "'First', component 'Probe': unknown key 'colour' (fields go under \"fields\")",
        f + "'First': a component needs a \"type\"",
        f + "'First': a component needs a \"type\"",
        f + "'First': unknown component type 'Nope'",
        f + "'First', component 'Probe': expected a boolean, got string",
        f + "'First', component 'Probe': duplicate id 4",
        // An object whose name is not a string keeps the default one.
        f + "'GameObject': \"name\" must be a string",
        f + "'GameObject': duplicate id 3",
        f + "'GameObject': \"children\" must be an array",
        f + "'Renamed': expected an array of 3 numbers",
        f + "'Renamed': override for 'Text', which the template's object does not have",
        f + "'Odd': \"template\" must be a path",
        f + "'First', component 'Probe', field 'm_nope': unknown field",
        t + "'Sign', component 'Probe', field 'm_count': expected an integer, got string",
        f + "'Renamed', component 'Probe', field 'm_label': expected a string, got number",
        f + "'Renamed', component 'Probe': \"fields\" must be an object",
        t + "'Sign', component 'Probe', field 'm_count': expected an integer, got string",
    };
    EXPECT_EQ(lines, expected);
}

// A scene read ahead on a worker loads as one read by the load itself: the same objects, the same
// error lines, whichever scene the next load asks for and however the load is made.
TEST_F(SceneDataTest, ASceneReadAheadLoadsAsOneReadByTheLoad) {
    content.Write("scenes/Torn.json", R"({"objects":[{"name":"Good",]})");
    content.Write("scenes/Faulty.json", R"({"objects":[{"name":"F","components":[{"type":"Nope"}]}]})");
    // Turns a load into text: scene name, error count, each root with its number of children, then
    // every captured line. A load that gave no scene starts with "none", so refusals are compared
    // too.
    const auto describe = [](engine::Scene* scene, const engine::LogCapture& log) {
        std::string out =
            scene ? fmt::format("{} errors={} roots=", scene->name(), scene->loadErrors()) : "none";
        if (scene)
            for (const engine::GameObject* root : scene->GetRootGameObjects())
                out += root->name() + "(" + std::to_string(root->transform().childCount()) + ") ";
        for (const auto& line : log.Lines()) out += "\n" + line.text;
        return out;
    };
    // A good scene, one that does not parse, one with a fault inside, a missing one, a path that
    // leaves the content folder, and City again by its file path.
    for (const std::string name :
         {"City", "Torn", "Faulty", "Nowhere", "../../etc/passwd", "scenes/City.json"}) {
        SCOPED_TRACE(name);
        std::string plain, ahead, elsewhere, async;
        {
            // Each load has its own block, so its capture ends there and no line is counted for
            // the next load.
            engine::LogCapture log;
            plain = describe(engine->scenes().LoadScene(name), log);
        }
        {
            engine::LogCapture log;
            engine->scenes().ReadAhead(name);
            ahead = describe(engine->scenes().LoadScene(name), log);
        }
        {
            // A read for another scene is dropped; this one is read by its load.
            engine::LogCapture log;
            engine->scenes().ReadAhead("Other");
            elsewhere = describe(engine->scenes().LoadScene(name), log);
        }
        {
            engine::LogCapture log;
            engine->scenes().ReadAhead(name);
            auto op = engine->scenes().LoadSceneAsync(name);
            engine.Frames(2);
            ASSERT_TRUE(op->isDone());
            // A failed operation is described as no scene, to match the null that LoadScene
            // returns.
            async = describe(op->failed() ? nullptr : op->scene(), log);
        }
        EXPECT_EQ(ahead, plain);
        EXPECT_EQ(elsewhere, plain);
        EXPECT_EQ(async, plain);
        // Guards against equal but empty results: City must come out without errors, A with no
        // child and B with Street, and the other names must have logged at least one line.
        EXPECT_NE(
            plain.find(name == "City" || name == "scenes/City.json" ? "City errors=0 roots=A(0) B(1)" : "\n"),
            std::string::npos)
            << plain;
    }
    // A read nobody loads is waited for and dropped with the engine.
    engine->scenes().ReadAhead("City");
}

// Paths from data stay inside the content folder: any ".." part or an absolute path is refused.
TEST(ResourcePathTest, APathResolvesInsideTheContentFolderOrNotAtAll) {
    // The check goes by whole parts: "..." and "..a" are ordinary names, while "a/.." is refused
    // even though it would stay inside. Accepted paths are joined as written, without tidying "//"
    // or "/./"; a root ending in a slash gets no second one, and an empty root adds none.
    const struct {
        const char* root;
        const char* relative;
        std::optional<std::string> full;
    } cases[] = {
        {"/c", "scenes/A.json", "/c/scenes/A.json"},
        {"/c/", "scenes/A.json", "/c/scenes/A.json"},
        {"", "scenes/A.json", "scenes/A.json"},
        {"/c", "a//b/./c", "/c/a//b/./c"},
        {"/c", "...", "/c/..."},
        {"/c", "..a/b..", "/c/..a/b.."},
        {"/c", "a/", "/c/a/"},
        {"/c", "", std::nullopt},
        {"/c", "/etc/passwd", std::nullopt},
        {"/c", "..", std::nullopt},
        {"/c", "../x", std::nullopt},
        {"/c", "a/../../x", std::nullopt},
        {"/c", "a/..", std::nullopt},
        {"/c", "a//../b", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::ResourceCache(c.root).Resolve(c.relative), c.full) << c.root << " + " << c.relative;
}

TEST_F(SceneDataTest, AFolderWhereASceneShouldBeIsNotFound) {
    // Writing a file below it makes Folder.json a directory, so the path exists but is no scene
    // file.
    content.Write("scenes/Folder.json/inside.txt", "x");
    engine::LogCapture log;
    EXPECT_EQ(engine->scenes().LoadScene("Folder"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Scene 'Folder' not found"), 1);
}

TEST_F(SceneDataTest, TemplateThatContainsItselfIsRefused) {
    content.Write("templates/Loop.json", R"({"objects":[{"name":"L","children":[{"template":"Loop"}]}]})");
    content.Write("scenes/Loops.json", R"({"objects":[{"name":"Top","template":"Loop"}]})");
    engine::LogCapture log;
    engine->scenes().LoadScene("Loops");
    // One line, although the scene uses Loop and Loop uses itself: the inner use is refused and
    // not followed again, and the outer object is still made.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "contains itself"), 1);
    EXPECT_NE(engine::GameObject::Find("Top"), nullptr);
}

}  // namespace
