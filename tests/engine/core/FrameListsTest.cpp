// The frame loop walks only components that have an Update or a LateUpdate, in enable order.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestEngine.h"

namespace {

std::vector<std::string> g_calls;

class Idle : public engine::Component {
public:
    int starts = 0;

protected:
    void Start() override { ++starts; }
};

class Early : public engine::Component {
public:
    std::string label = "early";

protected:
    void Update() override { g_calls.push_back(label + ":Update"); }
};

class Late : public engine::Component {
protected:
    void LateUpdate() override { g_calls.push_back("late:LateUpdate"); }
};

// Inherits its Update from Early and adds a LateUpdate of its own.
class EarlyAndLate : public Early {
protected:
    void LateUpdate() override { g_calls.push_back(label + ":LateUpdate"); }
};

// Overrides an override and calls the one below it.
class Wrapped : public Early {
protected:
    void Update() override {
        g_calls.push_back("wrapped:before");
        Early::Update();
    }
};

class FrameListsTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    testing_support::TestEngine engine;
};

using Calls = std::vector<std::string>;

TEST_F(FrameListsTest, IdleComponentsLeaveTheListsAndTheOthersKeepTheirCalls) {
    auto* go = engine::GameObject::Create("go");
    std::vector<Idle*> idle;
    for (int i = 0; i < 50; ++i) idle.push_back(go->AddComponent<Idle>());
    go->AddComponent<Late>();
    go->AddComponent<EarlyAndLate>()->label = "both";
    go->AddComponent<Wrapped>()->label = "wrapped";
    engine.Frames(1);
    EXPECT_EQ(g_calls, (Calls{"both:Update", "wrapped:before", "wrapped:Update", "late:LateUpdate",
                              "both:LateUpdate"}));
    for (Idle* c : idle) EXPECT_EQ(c->starts, 1) << "idle components still start";
    EXPECT_EQ(engine->updateListSize(), 2u) << "both and wrapped";
    EXPECT_EQ(engine->lateUpdateListSize(), 2u) << "late and both";

    // Re-enabling an idle component does not put it back; the next frame calls the same.
    idle[3]->SetEnabled(false);
    idle[3]->SetEnabled(true);
    g_calls.clear();
    engine.Frames(1);
    EXPECT_EQ(g_calls.size(), 5u);
    EXPECT_EQ(engine->updateListSize(), 2u);
    EXPECT_EQ(engine->lateUpdateListSize(), 2u);
}

TEST_F(FrameListsTest, EnableOrderHoldsAcrossDisablingAndDestroying) {
    auto* go = engine::GameObject::Create("go");
    std::vector<Early*> early;
    for (const char* label : {"a", "b", "c", "d"}) {
        go->AddComponent<Idle>();
        early.push_back(go->AddComponent<Early>());
        early.back()->label = label;
    }
    engine.Frames(1);
    // b goes to the end by re-enabling; c is destroyed; a disabled one keeps its place off the list.
    early[1]->SetEnabled(false);
    early[1]->SetEnabled(true);
    engine::Object::Destroy(early[2]);
    early[3]->SetEnabled(false);
    g_calls.clear();
    engine.Frames(1);
    EXPECT_EQ(g_calls, (Calls{"a:Update", "b:Update"}));
    early[3]->SetEnabled(true);
    g_calls.clear();
    engine.Frames(1);
    EXPECT_EQ(g_calls, (Calls{"a:Update", "b:Update", "d:Update"}));
}

TEST_F(FrameListsTest, ManyComponentsLeavingTheStartQueueLeaveTheRestInOrder) {
    // Every other object is destroyed before its first frame; the survivors start and update
    // once each, in the order they were made.
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < 2000; ++i) {
        objects.push_back(engine::GameObject::Create("o" + std::to_string(i)));
        objects.back()->AddComponent<Early>()->label = std::to_string(i);
    }
    for (size_t i = 0; i < objects.size(); i += 2) engine::Object::DestroyImmediate(objects[i]);
    engine.Frames(1);
    ASSERT_EQ(g_calls.size(), 1000u);
    for (size_t k = 0; k < g_calls.size(); ++k) EXPECT_EQ(g_calls[k], std::to_string(2 * k + 1) + ":Update");
}

TEST_F(FrameListsTest, ComponentsWithUpdatesOffAreSkippedAndKeepTheirPlace) {
    auto* go = engine::GameObject::Create("go");
    std::vector<EarlyAndLate*> all;
    for (const char* label : {"a", "b", "c"}) {
        all.push_back(go->AddComponent<EarlyAndLate>());
        all.back()->label = label;
    }
    // Off before its first frame: it starts, but is not called.
    all[1]->SetUpdatesActive(false);
    engine.Frames(1);
    EXPECT_EQ(g_calls, (Calls{"a:Update", "c:Update", "a:LateUpdate", "c:LateUpdate"}));

    // Back on, it is called in its old place, not after the others.
    all[1]->SetUpdatesActive(true);
    g_calls.clear();
    engine.Frames(1);
    EXPECT_EQ(g_calls,
              (Calls{"a:Update", "b:Update", "c:Update", "a:LateUpdate", "b:LateUpdate", "c:LateUpdate"}));

    // The flag outlives disabling; a destroyed component is skipped from the moment it is destroyed.
    all[0]->SetUpdatesActive(false);
    all[0]->SetEnabled(false);
    all[0]->SetEnabled(true);
    engine::Object::Destroy(all[2]);
    g_calls.clear();
    engine.Frames(1);
    EXPECT_EQ(g_calls, (Calls{"b:Update", "b:LateUpdate"}));
    EXPECT_FALSE(all[0]->updatesActive());
}

TEST_F(FrameListsTest, TearingDownATreeInASteadyFrameAllocatesNothing) {
    // Trees of a parent and three children, with updates.
    auto makeTree = [] {
        auto* root = engine::GameObject::Create("root");
        root->AddComponent<Early>();
        for (int c = 0; c < 3; ++c) {
            auto* child = engine::GameObject::Create("child");
            child->transform().SetParent(&root->transform(), false);
            child->AddComponent<Late>();
        }
        return root;
    };
    // A batch torn down at once sizes the engine's lists (the destroy queues, the walk, the free
    // slots); then one tree more, for the second of the two destroy queues.
    std::vector<engine::GameObject*> batch;
    for (int t = 0; t < 8; ++t) batch.push_back(makeTree());
    engine.Frames(1);
    for (engine::GameObject* root : batch) engine::Object::Destroy(root);
    engine.Frames(1);
    engine::GameObject* first = makeTree();
    engine::GameObject* second = makeTree();
    engine.Frames(1);
    engine::Object::Destroy(first);
    engine.Frames(1);

    const engine::Ref<engine::GameObject> last(second);
    testing_support::StartCountingAllocations();
    engine::Object::Destroy(second);
    engine.Frames(1);
    EXPECT_EQ(testing_support::StopCountingAllocations(), 0);
    EXPECT_EQ(last.Get(), nullptr);
    g_calls.clear();
    engine.Frames(1);
    EXPECT_TRUE(g_calls.empty()) << "nothing of the trees is called any more";
}

// A city frees and makes components most frames; the lists close their holes only now and then,
// and every frame in between must still call exactly the live ones, in the order they were made.
TEST_F(FrameListsTest, ChurnOfMadeAndDestroyedComponentsKeepsTheCallsExact) {
    std::mt19937 random(9);
    std::vector<std::pair<std::string, EarlyAndLate*>> live;
    int made = 0;
    auto make = [&] {
        auto* c = engine::GameObject::Create("o")->AddComponent<EarlyAndLate>();
        c->label = std::to_string(made++);
        live.emplace_back(c->label, c);
    };
    for (int i = 0; i < 300; ++i) make();
    for (int frame = 0; frame < 150; ++frame) {
        for (int k = 0; k < 4 && !live.empty(); ++k) {
            const size_t victim = random() % live.size();
            engine::Object::Destroy(&live[victim].second->gameObject());
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(victim));
        }
        for (int k = 0; k < 3; ++k) make();
        g_calls.clear();
        engine.Frames(1);
        Calls expected;
        for (const auto& entry : live) expected.push_back(entry.first + ":Update");
        for (const auto& entry : live) expected.push_back(entry.first + ":LateUpdate");
        ASSERT_EQ(g_calls, expected) << "frame " << frame;
        ASSERT_EQ(engine->updateListSize(), live.size());
    }
}

}  // namespace
