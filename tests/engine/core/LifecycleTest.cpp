// The order of lifecycle callbacks, activation, destruction during a frame and dead handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TestEngine.h"

namespace {

// Every Recorder appends here. It outlives each fixture and its engine, so SetUp empties it, which
// also drops anything recorded between two test bodies.
std::vector<std::string> g_calls;

class Recorder : public engine::Component {
public:
    std::string label = "?";
    // Runs after the ":Update" entry is pushed, so whatever it triggers shows up behind that entry
    // in the log.
    std::function<void(Recorder&)> onUpdate;

protected:
    void Awake() override { g_calls.push_back(label + ":Awake"); }
    void OnEnable() override { g_calls.push_back(label + ":OnEnable"); }
    void Start() override { g_calls.push_back(label + ":Start"); }
    void Update() override {
        g_calls.push_back(label + ":Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_calls.push_back(label + ":LateUpdate"); }
    void OnDisable() override { g_calls.push_back(label + ":OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ":OnDestroy"); }
    void OnApplicationPause(bool paused) override {
        g_calls.push_back(label + (paused ? ":Pause" : ":Resume"));
    }
    void OnApplicationQuit() override { g_calls.push_back(label + ":Quit"); }
};

// Labels are set in Awake's place by constructing through a helper that assigns before attach.
class A : public Recorder {
public:
    // On an active object Awake and OnEnable run inside AddComponent, so a label set through the
    // returned pointer would come too late and the log would read "?:Awake".
    A() { label = "A"; }
};
class B : public Recorder {
public:
    B() { label = "B"; }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    testing_support::TestEngine engine;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, FullOrderForAComponentOnAnActiveObject) {
    auto* go = engine::GameObject::Create("go");
    go->AddComponent<A>();
    EXPECT_EQ(g_calls, (Calls{"A:Awake", "A:OnEnable"}));
    g_calls.clear();
    engine.Frames(2);
    EXPECT_EQ(g_calls, (Calls{"A:Start", "A:Update", "A:LateUpdate", "A:Update", "A:LateUpdate"}));
    g_calls.clear();
    // Destroy only queues the teardown. The pointer can still be asked IsAlive() until the next
    // frame ends, and that frame calls no Update on the component, only OnDisable and OnDestroy.
    engine::Object::Destroy(go);
    EXPECT_TRUE(g_calls.empty()) << "teardown waits for the end of the frame";
    EXPECT_FALSE(go->IsAlive()) << "but the object is dead at once";
    engine.Frames(1);
    EXPECT_EQ(g_calls, (Calls{"A:OnDisable", "A:OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationAndReactivationReEnables) {
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child");
    child->transform().SetParent(&parent->transform());
    parent->SetActive(false);
    // The child's own flag is still on; the inactive parent alone holds back Awake.
    child->AddComponent<A>();
    engine.Frames(1);
    EXPECT_TRUE(g_calls.empty()) << "no Awake on an inactive hierarchy";

    parent->SetActive(true);
    // Awake and OnEnable run inside SetActive itself, parent to child, while Start waits for the
    // next frame.
    EXPECT_EQ(g_calls, (Calls{"A:Awake", "A:OnEnable"}));
    g_calls.clear();
    engine.Frames(1);
    EXPECT_EQ(g_calls, (Calls{"A:Start", "A:Update", "A:LateUpdate"}));

    g_calls.clear();
    // The frame run while inactive adds nothing, so the final list holds one OnDisable and one
    // OnEnable around it and no second Start.
    parent->SetActive(false);
    engine.Frames(1);
    parent->SetActive(true);
    engine.Frames(1);
    EXPECT_EQ(g_calls, (Calls{"A:OnDisable", "A:OnEnable", "A:Update", "A:LateUpdate"}))
        << "Awake and Start run once per life";
}

TEST_F(LifecycleTest, DisabledComponentAwakesButDoesNotEnableOrStart) {
    auto* go = engine::GameObject::Create("go");
    // The object is switched off first because AddComponent on an active one would call OnEnable
    // before SetEnabled(false) could be reached. Awake follows the object's activation and ignores
    // the component's own flag; OnEnable and Start need both.
    go->SetActive(false);
    auto* a = go->AddComponent<A>();
    a->SetEnabled(false);
    go->SetActive(true);
    engine.Frames(1);
    EXPECT_EQ(g_calls, (Calls{"A:Awake"}));
    g_calls.clear();
    a->SetEnabled(true);
    engine.Frames(1);
    EXPECT_EQ(g_calls, (Calls{"A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyInsideAFrameStopsLaterCallsThatFrame) {
    auto* goA = engine::GameObject::Create("a");
    auto* a = goA->AddComponent<A>();
    auto* goB = engine::GameObject::Create("b");
    // The handle points at the component, while the callback below destroys the object that holds
    // it.
    engine::Ref<B> handle = goB->AddComponent<B>();
    engine.Frames(1);
    g_calls.clear();
    // A was enabled first and so updates first. B is dead by the time its turn comes: it gets
    // neither Update nor LateUpdate, and its teardown follows A's LateUpdate in the same frame.
    a->onUpdate = [&](Recorder&) { engine::Object::Destroy(goB); };
    engine.Frames(1);
    EXPECT_EQ(g_calls, (Calls{"A:Update", "A:LateUpdate", "B:OnDisable", "B:OnDestroy"}));
    EXPECT_FALSE(handle) << "the handle is dead after the flush";
    (void)a;
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    auto* go = engine::GameObject::Create("go");
    auto* a = go->AddComponent<A>();
    engine.Frames(1);
    g_calls.clear();
    a->onUpdate = [&](Recorder& self) {
        self.gameObject().AddComponent<B>();
        // Without this the second frame would add another B.
        self.onUpdate = nullptr;
    };
    engine.Frames(2);
    // B wakes in the middle of A's Update but joins no call of that frame. In the next one its
    // Start comes before any Update, A's included.
    EXPECT_EQ(g_calls, (Calls{"A:Update", "B:Awake", "B:OnEnable", "A:LateUpdate", "B:Start", "A:Update",
                              "B:Update", "A:LateUpdate", "B:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingAComponentAloneKeepsItsObject) {
    auto* go = engine::GameObject::Create("go");
    auto* a = go->AddComponent<A>();
    go->AddComponent<B>();
    engine.Frames(1);
    g_calls.clear();
    engine::Object::Destroy(a);
    // The lookup skips the component already here, although its OnDisable and OnDestroy are still
    // to come at the end of the frame.
    EXPECT_EQ(go->GetComponent<A>(), nullptr) << "a dead component is not found";
    engine.Frames(1);
    EXPECT_EQ(g_calls, (Calls{"B:Update", "B:LateUpdate", "A:OnDisable", "A:OnDestroy"}));
    EXPECT_TRUE(go->IsAlive());
    EXPECT_NE(go->GetComponent<B>(), nullptr);
}

TEST_F(LifecycleTest, HandlesNeverReviveAfterTheSlotIsReused) {
    auto* first = engine::GameObject::Create("first");
    engine::Ref<engine::GameObject> stale = first;
    // Copied now, because the object must not be read after the frame that tears it down.
    const int firstId = first->GetInstanceID();
    engine::Object::Destroy(first);
    engine.Frames(1);
    EXPECT_FALSE(stale);
    // New objects may reuse the slot; the stale handle must still be dead.
    std::vector<engine::GameObject*> made;
    for (int i = 0; i < 8; ++i) made.push_back(engine::GameObject::Create("n"));
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.Get(), nullptr);
    for (auto* go : made) EXPECT_GT(go->GetInstanceID(), firstId) << "instance ids are never reused";
}

TEST_F(LifecycleTest, DestroyingAParentTakesChildrenAndChildCallbacksRun) {
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child");
    child->transform().SetParent(&parent->transform());
    parent->AddComponent<A>();
    child->AddComponent<B>();
    engine::Ref<B> childHandle = child->GetComponent<B>();
    engine.Frames(1);
    g_calls.clear();
    engine::Object::Destroy(child);  // queued twice: child alone, then with its parent
    engine::Object::Destroy(parent);
    EXPECT_FALSE(childHandle);
    engine.Frames(1);
    // B's pair appears once although the child was queued twice.
    EXPECT_EQ(g_calls, (Calls{"B:OnDisable", "B:OnDestroy", "A:OnDisable", "A:OnDestroy"}));
}

TEST_F(LifecycleTest, PauseAndQuitReachActiveComponents) {
    auto* go = engine::GameObject::Create("go");
    go->AddComponent<A>();
    auto* other = engine::GameObject::Create("off");
    other->AddComponent<B>();
    other->SetActive(false);
    // Drops the Awake and OnEnable entries of both components and B's OnDisable. No frame is run
    // in this test, so pause and quit reach A even before its Start.
    g_calls.clear();
    engine->SetPaused(true);
    engine->SetPaused(true);  // no change, no call
    engine->SetPaused(false);
    engine->Quit();
    EXPECT_EQ(g_calls, (Calls{"A:Pause", "A:Resume", "A:Quit"}));
}

TEST_F(LifecycleTest, TimeScalesClampsAndRealTimeKeepsRunning) {
    engine->SetMaximumDeltaTime(0.1f);
    engine->SetTimeScale(0.5f);
    // 0.3 is cut to the maximum of 0.1 and then halved to 0.05; the unscaled delta and the real
    // time keep the full 0.3.
    engine->Frame(0.3f);
    EXPECT_FLOAT_EQ(engine->unscaledDeltaTime(), 0.3f);
    EXPECT_FLOAT_EQ(engine->deltaTime(), 0.05f) << "clamped to the maximum, then scaled";
    EXPECT_NEAR(engine->realtimeSinceStartup(), 0.3, 1e-6);
    engine->SetTimeScale(0);
    // A scale of zero stops scaled time only: real time goes from 0.3 to 1.3, and the frame still
    // counts as the second.
    engine->Frame(1.0f);
    EXPECT_FLOAT_EQ(engine->deltaTime(), 0.0f);
    EXPECT_NEAR(engine->realtimeSinceStartup(), 1.3, 1e-6);
    EXPECT_EQ(engine->frameCount(), 2);
    // With no forced length, the frame takes its length from the injected clock.
    engine->SetTimeScale(1);
    engine.clock().Advance(0.05);
    engine->Frame();
    EXPECT_NEAR(engine->unscaledDeltaTime(), 0.05f, 1e-6);
}

}  // namespace
