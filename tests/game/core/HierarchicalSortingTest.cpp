// Hierarchy order: paths, comparisons (nulls and destroyed objects included) and in-place sorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/core/HierarchicalSorting.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestEngine.h"

namespace {

using Game::HierarchicalSorting;

// Carries no behaviour. Make puts one on every object so that the component overloads of Compare
// and of the sort have something to work on.
class Marker : public engine::Component {};

// Reduces a comparison result to -1, 0 or 1, so the table test checks the direction and not the
// size: 7 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

// Scene 0 ("Untitled", created by the engine): root0 { child00, child01 { grand010 } }, root1.
// Scene 1: root2. The persistent set: kept.
class HierarchicalSortingTest : public ::testing::Test {
protected:
    // Creation order matters because siblings are numbered as they arrive: child00 gets 0 and
    // child01 gets 1, root0 gets 0 and root1 gets 1. Rearranging these calls breaks the expected
    // paths and orders.
    void SetUp() override {
        root0 = Make("root0");
        child00 = Make("child00", root0);
        child01 = Make("child01", root0);
        grand010 = Make("grand010", child01);
        root1 = Make("root1");
        kept = Make("kept");
        engine::GameObject::DontDestroyOnLoad(kept);
        engine::SceneManager& scenes = engine->scenes();
        secondScene = scenes.CreateScene("Second");
        // New roots go to the active scene, so the switch has to come before root2 is made. root0
        // and root1 were created while scene 0 was still active.
        scenes.SetActiveScene(secondScene);
        root2 = Make("root2");
    }

    engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create(name);
        if (parent) go->transform().SetParent(&parent->transform());
        go->AddComponent<Marker>();
        return go;
    }

    testing_support::TestEngine engine;
    engine::Scene* secondScene = nullptr;
    engine::GameObject *root0 = nullptr, *child00 = nullptr, *child01 = nullptr, *grand010 = nullptr;
    engine::GameObject *root1 = nullptr, *root2 = nullptr, *kept = nullptr;
};

TEST_F(HierarchicalSortingTest, PathHasSceneIndexOnTopThenSiblingsFromTheRootDown) {
    // Six stale values, more than the four-entry result, show that BuildPath replaces what the
    // stack held instead of appending to it. The same stack is then reused for the shorter path of
    // root2.
    HierarchicalSorting::PathStack path{99, 99, 99, 99, 99, 99};
    HierarchicalSorting::BuildPath(&grand010->transform(), path);
    EXPECT_EQ(path, (HierarchicalSorting::PathStack{0, 1, 0, 0})) << "grand010, child01, root0, scene 0";
    HierarchicalSorting::BuildPath(&root2->transform(), path);
    EXPECT_EQ(path, (HierarchicalSorting::PathStack{0, 1}));
    // -1 is below scene index 0, so a comparison that starts at the scene entry puts the
    // persistent set first.
    HierarchicalSorting::BuildPath(&kept->transform(), path);
    EXPECT_EQ(path.back(), -1) << "the persistent set is not a loaded scene";
}

TEST_F(HierarchicalSortingTest, PathOfANullOrDestroyedTransformIsAnArgumentError) {
    HierarchicalSorting::PathStack path;
    // Fetched while root1 is alive. No frame runs after Destroy, so the loop gets a pointer that
    // is non-null yet counts as destroyed.
    engine::Transform* doomed = &root1->transform();
    engine::Object::Destroy(root1);
    // The cast gives both entries of the braced list the same type; without it the element type
    // could not be deduced.
    for (const engine::Transform* bad : {static_cast<engine::Transform*>(nullptr), doomed}) {
        try {
            HierarchicalSorting::BuildPath(bad, path);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("transform"), std::string::npos) << error.what();
        }
    }
}

TEST_F(HierarchicalSortingTest, CompareOrdersByHierarchyAndIsAntisymmetric) {
    struct Case {
        const char* name;
        engine::GameObject* x;
        engine::GameObject* y;
        // Sign of Compare(x, y). The swapped call must give the negated value, and since 0 is its
        // own negation the equal rows need no special handling.
        int expected;
    };
    // Paths are compared from the scene down. grand010 is scene 0, root 0 and root1 is scene 0,
    // root 1, so the second entry decides whatever the depth. child00 and grand010 agree on both
    // and differ at child index 0 against 1. When one path is the beginning of the other, as with
    // root0 and child00, the shorter one comes first.
    const Case cases[] = {
        {"parent before child", root0, child00, -1},
        {"grandparent before grandchild", root0, grand010, -1},
        {"siblings by index", child00, child01, -1},
        {"earlier branch's descendant before later root", grand010, root1, -1},
        {"earlier sibling before a later sibling's child", child00, grand010, -1},
        {"earlier scene before later scene", root1, root2, -1},
        {"deep object of earlier scene before later scene's root", grand010, root2, -1},
        {"persistent set before the loaded scenes", kept, root0, -1},
        {"null first", nullptr, root0, -1},
        {"both null", nullptr, nullptr, 0},
        {"same object", child01, child01, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The null rows must reach the transform and component overloads as null too, so the
        // lambdas pass null on instead of dereferencing it.
        auto transformOf = [](engine::GameObject* go) { return go ? &go->transform() : nullptr; };
        auto markerOf = [](engine::GameObject* go) { return go ? go->GetComponent<Marker>() : nullptr; };
        EXPECT_EQ(Sign(HierarchicalSorting::Compare(c.x, c.y)), c.expected);
        EXPECT_EQ(Sign(HierarchicalSorting::Compare(c.y, c.x)), -c.expected);
        EXPECT_EQ(Sign(HierarchicalSorting::Compare(transformOf(c.x), transformOf(c.y))), c.expected);
        const engine::Component* mx = markerOf(c.x);
        const engine::Component* my = markerOf(c.y);
        EXPECT_EQ(Sign(HierarchicalSorting::Compare(mx, my)), c.expected);
    }
}

TEST_F(HierarchicalSortingTest, DestroyedObjectsCompareAsNull) {
    Marker* marker = child00->GetComponent<Marker>();
    engine::Object::Destroy(child00);
    EXPECT_EQ(HierarchicalSorting::Compare(child00, static_cast<engine::GameObject*>(nullptr)), 0);
    // Exact values are expected here, not just signs: a destroyed left side gives -1 and a
    // destroyed right side gives 1.
    EXPECT_EQ(HierarchicalSorting::Compare(child00, root0), -1);
    EXPECT_EQ(HierarchicalSorting::Compare(&root0->transform(), &child00->transform()), 1);
    EXPECT_EQ(
        HierarchicalSorting::Compare(static_cast<engine::Component*>(marker), root0->GetComponent<Marker>()),
        -1);
}

TEST_F(HierarchicalSortingTest, SortsEveryKindOfListForwardsAndReversed) {
    const std::vector<engine::GameObject*> expected{nullptr, kept,     root0, child00,
                                                    child01, grand010, root1, root2};
    std::vector<engine::GameObject*> objects{root2, child01, nullptr, root0, grand010, kept, root1, child00};

    HierarchicalSorting::SortByHierarchyInPlace(objects);
    EXPECT_EQ(objects, expected);
    HierarchicalSorting::SortByHierarchyInPlace(objects, true);
    EXPECT_EQ(objects, std::vector<engine::GameObject*>(expected.rbegin(), expected.rend()));

    std::vector<engine::Transform*> transforms;
    std::vector<Marker*> markers;
    // objects is in reversed order at this point, so the transform and marker lists start out
    // unsorted and their sorts have work to do.
    for (auto* go : objects) {
        transforms.push_back(go ? &go->transform() : nullptr);
        markers.push_back(go ? go->GetComponent<Marker>() : nullptr);
    }
    HierarchicalSorting::SortByHierarchyInPlace(transforms);
    HierarchicalSorting::SortByHierarchyInPlace(markers);
    std::array<engine::GameObject*, 3> array{root1, kept, child00};
    HierarchicalSorting::SortByHierarchyInPlace(array);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(transforms[i] ? &transforms[i]->gameObject() : nullptr, expected[i]) << i;
        EXPECT_EQ(markers[i] ? &markers[i]->gameObject() : nullptr, expected[i]) << i;
    }
    EXPECT_EQ(array, (std::array<engine::GameObject*, 3>{kept, child00, root1}));
}

TEST_F(HierarchicalSortingTest, SequencesWithoutRandomAccessAreRejectedNamingElements) {
    std::list<engine::GameObject*> list{root1, root0};
    try {
        // The call compiles for a std::list and fails at run time with an exception, before any
        // element has moved.
        HierarchicalSorting::SortByHierarchyInPlace(list);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("elements"), std::string::npos) << error.what();
    }
    EXPECT_EQ(list, (std::list<engine::GameObject*>{root1, root0})) << "left as it was";
}

TEST_F(HierarchicalSortingTest, SortingManyEqualNullAndDestroyedElementsIsSafe) {
    engine::Object::Destroy(child01);  // takes grand010 along
    // Three of the eight choices, child01, grand010 and nullptr, now compare equal to each other
    // as null, and 600 draws from eight choices must repeat many of them. The sort therefore meets
    // long runs of ties.
    const std::vector<engine::GameObject*> pool{root0, child00, child01, grand010,
                                                root1, root2,   kept,    nullptr};
    std::mt19937 rng(7);
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < 600; ++i) objects.push_back(pool[rng() % pool.size()]);
    std::vector<engine::GameObject*> before = objects;

    HierarchicalSorting::SortByHierarchyInPlace(objects);

    auto less = [](engine::GameObject* a, engine::GameObject* b) {
        return HierarchicalSorting::Compare(a, b) < 0;
    };
    EXPECT_TRUE(std::is_sorted(objects.begin(), objects.end(), less));
    // Ordering both copies by address removes the hierarchy order and leaves just which pointers
    // occur, and how often, to be compared.
    std::sort(before.begin(), before.end());
    std::vector<engine::GameObject*> after = objects;
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "nothing lost or duplicated";
}

TEST_F(HierarchicalSortingTest, ComparisonsReuseThePathStacks) {
    // A chain deeper than the stacks' first reservation forces one growth, then none.
    engine::GameObject* deepest = root1;
    // Builds a path of 42 entries: the 40 new objects, root1 and the scene index.
    for (int i = 0; i < 40; ++i) deepest = Make("deep", deepest);
    HierarchicalSorting::Comparer comparer;
    // Lets the comparer's stacks grow to the deep path before counting starts, so the growth is
    // not charged to the loop.
    comparer.Compare(&deepest->transform(), &root0->transform());

    testing_support::StartCountingAllocations();
    int sum = 0;
    for (int i = 0; i < 200; ++i) {
        // Both calls in the loop return 1, so 200 rounds add up to 400.
        sum += comparer.Compare(&deepest->transform(), &grand010->transform());
        sum += comparer.Compare(root2, child00);
    }
    const long allocations = testing_support::StopCountingAllocations();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(sum, 400) << "deepest (scene 0, root 1) after grand010; root2 (scene 1) after child00";

    // A whole sort allocates the same few times however many comparisons it makes.
    auto allocationsForSortOf = [&](int count) {
        std::vector<engine::GameObject*> objects;
        const std::array<engine::GameObject*, 6> some{root2, grand010, child00, kept, root0, child01};
        // Cycles through the six objects: a count of 12 lists each one twice, 1200 lists each one
        // 200 times. The vector is filled before counting starts, which keeps its own growth out
        // of the result.
        for (int i = 0; i < count; ++i) objects.push_back(some[static_cast<size_t>(i) % some.size()]);
        testing_support::StartCountingAllocations();
        HierarchicalSorting::SortByHierarchyInPlace(objects);
        return testing_support::StopCountingAllocations();
    };
    EXPECT_EQ(allocationsForSortOf(12), allocationsForSortOf(1200));
}

}  // namespace
