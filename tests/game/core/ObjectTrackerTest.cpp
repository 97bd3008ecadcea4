// The object tracker: registrations following activation and destruction, locked walks with queued
// changes, multi-type queries, hierarchy sorting of pools and allocation-free walking.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerDebugInfo.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/core/TrackedObject.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestEngine.h"

namespace {

using Game::ObjectTracker;
using Game::ObjectTrackerExtensions;

// Registers itself under its own type when it awakes, as the game's components do.
template <class Self>
class SelfTracked : public engine::Component {
protected:
    // The key is Self and not the runtime type, so a component is listed under the class named in
    // the template argument. The cast requires Self to derive from SelfTracked<Self>.
    void Awake() override { ObjectTrackerExtensions::Track<Self>(static_cast<Self*>(this)); }
};
// Three separate types give three separate pools, which lets the tests combine types on one object
// and query for their presence or absence.
class A : public SelfTracked<A> {};
class B : public SelfTracked<B> {};
class C : public SelfTracked<C> {};
// Has no Awake that registers it, so queries for it exercise the case of a type without a pool.
class Unregistered : public engine::Component {};
// Leaves the tracker from its own OnDestroy, as a car's passing state does.
class Passing : public SelfTracked<Passing> {
protected:
    void OnDestroy() override { ObjectTrackerExtensions::Untrack<Passing>(this); }
};
// Never tracked on its own; tests add it by hand.
class Probe : public engine::Component {};

// Registered as itself and as its base, like a fire engine found as ServiceCar and FirefighterCar.
class Car : public engine::Component {
protected:
    void Awake() override { ObjectTrackerExtensions::Track<Car>(this); }
};
class FireEngine : public Car {
protected:
    // This override replaces Car's Awake, so the explicit base call is what lists the object as a
    // Car. Without it, walks over Car would miss fire engines.
    void Awake() override {
        Car::Awake();
        ObjectTrackerExtensions::Track<FireEngine>(this);
    }
};

// Collects what a walk yields. Count, in contrast, gives the number of listed entries, including
// disabled and destroyed ones that a walk skips.
template <class T>
std::vector<T*> Walk() {
    return ObjectTracker::Get<T>().ToList();
}

// Looks straight at the pool's entries by id, so it also sees entries that a walk would pass over.
// The component must not have been freed, as its Id is read here. A type without a pool counts as
// not listed.
template <class T>
bool Listed(const T* component) {
    const Game::ObjectsPool* pool = ObjectTracker::FindPool(typeid(T));
    if (!pool) return false;
    return std::any_of(pool->objects().begin(), pool->objects().end(),
                       [&](const Game::ObjectsPool::Entry& e) { return e.id == component->Id(); });
}

class ObjectTrackerTest : public ::testing::Test {
protected:
    // The pools are reached through static calls and would carry over from one test to the next,
    // so they are emptied before and after each test.
    void SetUp() override { ObjectTracker::Clear(); }
    void TearDown() override { ObjectTracker::Clear(); }

    template <class T>
    T* Spawn(const std::string& name = "obj") {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }

    testing_support::TestEngine engine;
};

TEST_F(ObjectTrackerTest, EntriesFollowActivationAndReactivationRestoresThem) {
    A* a = Spawn<A>("a");
    B* b = a->gameObject().AddComponent<B>();
    ASSERT_EQ(Walk<A>(), std::vector<A*>{a});
    ASSERT_EQ(Walk<B>(), std::vector<B*>{b});
    ASSERT_NE(a->GetComponent<Game::TrackedObject>(), nullptr) << "added by the first registration";

    // A and B sit on the same object, so this one call has to take out the entries of both types.
    a->gameObject().SetActive(false);
    EXPECT_EQ(ObjectTracker::Count<A>(), 0);
    EXPECT_EQ(ObjectTracker::Count<B>(), 0);

    a->gameObject().SetActive(true);
    EXPECT_EQ(Walk<A>(), std::vector<A*>{a});
    EXPECT_EQ(Walk<B>(), std::vector<B*>{b});
    EXPECT_EQ(ObjectTracker::Count<A>(), 1) << "no duplicate after reactivation";
}

TEST_F(ObjectTrackerTest, ObjectsUnderAnInactiveParentJoinWhenActivated) {
    auto* parent = engine::GameObject::Create("parent");
    parent->SetActive(false);
    auto* child = engine::GameObject::Create("child");
    // The child's own active flag is never switched off; the inactive parent alone keeps both
    // registrations out of the pools.
    child->transform().SetParent(&parent->transform());
    A* a = child->AddComponent<A>();
    // Registering on an inactive object by hand waits for activation too.
    auto* tracked = child->AddComponent<Game::TrackedObject>();
    Probe* probe = child->AddComponent<Probe>();
    tracked->TrackComponent<Probe>(probe);
    EXPECT_EQ(ObjectTracker::Count<A>(), 0);
    EXPECT_EQ(ObjectTracker::Count<Probe>(), 0);

    parent->SetActive(true);
    EXPECT_EQ(Walk<A>(), std::vector<A*>{a});
    EXPECT_EQ(Walk<Probe>(), std::vector<Probe*>{probe});
}

TEST_F(ObjectTrackerTest, DestroyedObjectIsSkippedAtOnceAndRemovedAtTheEndOfTheFrame) {
    A* a = Spawn<A>("a");
    A* other = Spawn<A>("other");
    engine::Object::Destroy(&a->gameObject());
    EXPECT_EQ(Walk<A>(), std::vector<A*>{other});
    EXPECT_EQ(ObjectTracker::GetAny<A>(), other);
    EXPECT_EQ(ObjectTracker::Count<A>(), 2) << "still listed until its teardown";
    // Running a frame performs the pending teardown, which takes the count from 2 to 1.
    engine.Frames(1);
    EXPECT_EQ(ObjectTracker::Count<A>(), 1);
    EXPECT_EQ(Walk<A>(), std::vector<A*>{other});
}

TEST_F(ObjectTrackerTest, ComponentDestroyedAloneStaysCountedButIsNeverYielded) {
    A* a = Spawn<A>("a");
    engine::GameObject& go = a->gameObject();
    // Destroys the component and not its object, so the object is never deactivated and the entry
    // stays in the pool.
    engine::Object::Destroy(a);
    engine.Frames(1);  // the component is freed; its entry remains
    EXPECT_EQ(ObjectTracker::Count<A>(), 1);
    EXPECT_TRUE(ObjectTracker::Exists<A>());
    EXPECT_TRUE(Walk<A>().empty());
    // A non-null starting value shows that a failed TryGetAny writes null to its output. The value
    // is never dereferenced.
    A* found = reinterpret_cast<A*>(1);
    EXPECT_FALSE(ObjectTracker::TryGetAny(found));
    EXPECT_EQ(found, nullptr);
    // The query form asks for a living match, whereas ObjectTracker::Exists looks at the listed
    // entries, so the two disagree while a dead entry is listed.
    EXPECT_FALSE(ObjectTracker::With<A>().Exists());

    // Deactivation drops the stale entry by handle, without touching the freed component.
    go.SetActive(false);
    EXPECT_EQ(ObjectTracker::Count<A>(), 0);
    go.SetActive(true);
    EXPECT_EQ(ObjectTracker::Count<A>(), 0) << "a dead registration is not restored";
}

TEST_F(ObjectTrackerTest, DisabledComponentsAreCountedButNotYielded) {
    A* off = Spawn<A>("off");
    A* on = Spawn<A>("on");
    off->SetEnabled(false);
    EXPECT_EQ(ObjectTracker::Count<A>(), 2);
    EXPECT_EQ(ObjectTracker::Count(typeid(A)), 2);
    EXPECT_EQ(Walk<A>(), std::vector<A*>{on});
    EXPECT_EQ(ObjectTracker::GetAny<A>(), on);
    // With both components disabled the pool has two entries and nothing to hand out: GetAny gives
    // null while Exists stays true.
    on->SetEnabled(false);
    EXPECT_EQ(ObjectTracker::GetAny<A>(), nullptr);
    EXPECT_TRUE(ObjectTracker::Exists<A>());
}

TEST_F(ObjectTrackerTest, ComponentsAreFoundUnderEveryTypeTheyRegistered) {
    Car* car = Spawn<Car>("car");
    FireEngine* fireEngine = Spawn<FireEngine>("fire");
    // The Car pool lists both components in registration order, the FireEngine pool just one.
    // Deactivating the fire engine must clear it from both.
    EXPECT_EQ(Walk<Car>(), (std::vector<Car*>{car, fireEngine}));
    EXPECT_EQ(Walk<FireEngine>(), std::vector<FireEngine*>{fireEngine});
    fireEngine->gameObject().SetActive(false);
    EXPECT_EQ(Walk<Car>(), std::vector<Car*>{car});
    EXPECT_EQ(ObjectTracker::Count<FireEngine>(), 0);
}

TEST_F(ObjectTrackerTest, UnregisteredTypeWalksNothingAndCreatesNoPool) {
    Spawn<A>();
    EXPECT_TRUE(Walk<Unregistered>().empty());
    EXPECT_EQ(ObjectTracker::GetAny<Unregistered>(), nullptr);
    EXPECT_EQ(ObjectTracker::Count<Unregistered>(), 0);
    EXPECT_FALSE(ObjectTracker::Exists<Unregistered>());
    // A required type without a pool can have no match, so the combined query gives 0 although A
    // has an entry.
    EXPECT_EQ((ObjectTracker::With<A, Unregistered>().Count()), 0);
    // Checked after the queries above to show that asking for a type does not create its pool.
    EXPECT_EQ(ObjectTracker::FindPool(typeid(Unregistered)), nullptr);
    const auto known = ObjectTracker::GetKnownTypes();
    EXPECT_EQ(known, std::vector<std::type_index>{typeid(A)});
}

// A walk over five A's; at the first yielded one, the test changes the world.
TEST_F(ObjectTrackerTest, ChangesDuringAWalkFollowThePoolRules) {
    // Each row makes one change at the first yielded component. The index lists describe three
    // moments: what the walk hands out, the pool once the lock is released, and the pool after one
    // more frame. Destroy shows why the last two are separate: index 2 is still listed after the
    // walk and gone after the frame.
    struct Case {
        const char* name;
        std::function<void(std::vector<A*>&)> change;
        std::vector<int> yielded;      // indices into the spawned components; 5 is one spawned in the walk
        std::vector<int> listedAfter;  // pool order once the walk ended
        std::vector<int> listedAfterFrame;
    };
    const std::vector<Case> cases = {
        {"deactivating an object keeps it until the walk ends",
         [](auto& as) { as[2]->gameObject().SetActive(false); },
         {0, 1, 2, 3, 4},
         {0, 1, 3, 4},
         {0, 1, 3, 4}},
        {"disabling a component skips it, stays listed",
         [](auto& as) { as[2]->SetEnabled(false); },
         {0, 1, 3, 4},
         {0, 1, 2, 3, 4},
         {0, 1, 2, 3, 4}},
        {"destroying an object skips it, removed at the end of the frame",
         [](auto& as) { engine::Object::Destroy(&as[2]->gameObject()); },
         {0, 1, 3, 4},
         {0, 1, 2, 3, 4},
         {0, 1, 3, 4}},
        {"freeing an object during the walk skips it without touching it",
         [](auto& as) { engine::Object::DestroyImmediate(&as[2]->gameObject()); },
         {0, 1, 3, 4},
         {0, 1, 3, 4},
         {0, 1, 3, 4}},
        {"deactivating the current object does not disturb the walk",
         [](auto& as) { as[0]->gameObject().SetActive(false); },
         {0, 1, 2, 3, 4},
         {1, 2, 3, 4},
         {1, 2, 3, 4}},
        {"a component registered during the walk comes afterwards",
         [](auto& as) { as.push_back(engine::GameObject::Create("late")->AddComponent<A>()); },
         {0, 1, 2, 3, 4},
         {0, 1, 2, 3, 4, 5},
         {0, 1, 2, 3, 4, 5}},
        {"deactivated and reactivated during the walk: listed once, re-added at the end",
         [](auto& as) {
             // Both calls happen under the lock, so a removal and then an addition are queued.
             // Applied in that order they take 3 out of its place and append it, giving 0, 1, 2,
             // 4, 3.
             as[3]->gameObject().SetActive(false);
             as[3]->gameObject().SetActive(true);
         },
         {0, 1, 2, 3, 4},
         {0, 1, 2, 4, 3},
         {0, 1, 2, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectTracker::Clear();
        std::vector<A*> as;
        for (int i = 0; i < 5; ++i) as.push_back(Spawn<A>("a" + std::to_string(i)));
        // Ids are copied before the walk because a change may free a component, after which its Id
        // could no longer be read through the pointer.
        std::vector<engine::ObjectId> ids;
        for (A* a : as) ids.push_back(a->Id());
        // A Ref tests false once its component is gone, which tells the cleanup below what is left
        // to destroy.
        std::vector<engine::Ref<A>> refs(as.begin(), as.end());
        // Started first: the engine's start queue holds raw pointers that DestroyImmediate leaves behind.
        engine.Frames(1);

        std::vector<engine::ObjectId> yielded;
        bool changed = false;
        for (A* a : ObjectTracker::Get<A>()) {
            yielded.push_back(a->Id());
            if (!changed) {
                changed = true;
                c.change(as);
                // Just the late-spawn row appends to the vector. Its id becomes index 5, the
                // number used in that row's expectations.
                if (as.size() > ids.size()) {
                    ids.push_back(as.back()->Id());
                    refs.push_back(as.back());
                }
                EXPECT_EQ(ObjectTracker::Count<A>(), 5) << "the list is left alone during the walk";
            }
        }
        // Reads the entries themselves, so disabled and destroyed components that are still listed
        // are included.
        auto listed = [&] {
            std::vector<engine::ObjectId> out;
            for (const auto& e : ObjectTracker::FindPool(typeid(A))->objects()) out.push_back(e.id);
            return out;
        };
        auto pick = [&](const std::vector<int>& indices) {
            std::vector<engine::ObjectId> out;
            for (int i : indices) out.push_back(ids[static_cast<size_t>(i)]);
            return out;
        };
        EXPECT_EQ(yielded, pick(c.yielded));
        EXPECT_FALSE(ObjectTracker::FindPool(typeid(A))->isLocked());
        // Read before another frame runs, so this is the state produced by releasing the lock
        // alone.
        EXPECT_EQ(listed(), pick(c.listedAfter));
        engine.Frames(1);
        EXPECT_EQ(listed(), pick(c.listedAfterFrame));
        // Clear drops the pools but leaves the objects alive, so the survivors of a row are
        // destroyed and a frame is run before the next row starts.
        for (const engine::Ref<A>& a : refs)
            if (a) engine::Object::Destroy(&a->gameObject());
        engine.Frames(1);
    }
}

// Adds (+) and removes (-) of one Probe queued while its pool is locked, applied in order at the end.
TEST_F(ObjectTrackerTest, QueuedOperationsApplyInOrderWithoutDuplicates) {
    struct Case {
        bool listedBefore;
        std::string operations;
        int listedAfter;
    };
    // Take "-+-+" on an absent probe: the first removal finds nothing, then the probe is added,
    // removed and added again, which leaves one copy. "++" also leaves one, because adding a
    // listed component has no effect.
    const Case cases[] = {
        {true, "+", 1},   {false, "+-", 0}, {true, "-+", 1},    {true, "+-", 0},
        {false, "++", 1}, {true, "--", 0},  {false, "-+-+", 1}, {true, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.listedBefore ? "listed, " : "absent, ") + c.operations);
        ObjectTracker::Clear();
        Probe* keeper = Spawn<Probe>("keeper");  // makes the pool exist
        Probe* probe = Spawn<Probe>("probe");
        // Must come before the walk opens. In the rows where the probe starts absent there would
        // otherwise be no pool to lock.
        ObjectTracker::Add(keeper, typeid(Probe));
        if (c.listedBefore) ObjectTracker::Add(probe, typeid(Probe));
        const int before = ObjectTracker::Count<Probe>();
        {
            // The enumerator holds the lock from its creation, without a MoveNext. The end of this
            // scope releases it and applies the queue.
            auto walk = ObjectTracker::Get<Probe>().GetEnumerator();
            for (char op : c.operations) {
                if (op == '+')
                    ObjectTracker::Add(probe, typeid(Probe));
                else
                    ObjectTracker::Remove(probe, typeid(Probe));
            }
            EXPECT_EQ(ObjectTracker::Count<Probe>(), before);
        }
        const auto& objects = ObjectTracker::FindPool(typeid(Probe))->objects();
        const auto copies =
            std::count_if(objects.begin(), objects.end(),
                          [&](const Game::ObjectsPool::Entry& e) { return e.component == probe; });
        EXPECT_EQ(copies, c.listedAfter);
        // The keeper was registered first and is never removed, so the probe's changes must leave
        // it at the front.
        EXPECT_EQ(objects.front().component, keeper);
        EXPECT_TRUE(ObjectTracker::FindPool(typeid(Probe))->delayedOperations().empty());
    }
}

TEST_F(ObjectTrackerTest, NestedWalkAppliesTheQueueOnlyWhenTheOuterWalkEnds) {
    A* first = Spawn<A>("first");
    Spawn<A>("second");
    A* late = nullptr;
    int outerSteps = 0;
    for (A* outer : ObjectTracker::Get<A>()) {
        ++outerSteps;
        int innerSteps = 0;
        for (A* inner : ObjectTracker::Get<A>()) {
            ++innerSteps;
            // Fires once, in the first inner step of the first outer step. Adding late and
            // removing first then stay pending through the rest of both walks, which is why each
            // inner walk still makes 2 steps.
            if (!late && outer == first && inner == first) {
                late = Spawn<A>("late");
                first->gameObject().SetActive(false);
            }
        }
        EXPECT_EQ(innerSteps, 2);
        EXPECT_EQ(ObjectTracker::FindPool(typeid(A))->lockCount(), 1) << "the outer walk still holds it";
        EXPECT_FALSE(Listed(late));
        EXPECT_TRUE(Listed(first));
    }
    EXPECT_EQ(outerSteps, 2);
    EXPECT_TRUE(Listed(late));
    EXPECT_FALSE(Listed(first));
}

TEST_F(ObjectTrackerTest, LeavingAWalkEarlyUnlocksThePool) {
    Spawn<A>("a0");
    Spawn<A>("a1");
    const Game::ObjectsPool* pool = ObjectTracker::FindPool(typeid(A));
    // Each row abandons a walk before its end. The unlock therefore has to come from the
    // destruction of the enumerator, which happens on break, on return, during stack unwinding and
    // at the end of a full expression.
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        {"break",
         [] {
             for (A* a : ObjectTracker::Get<A>()) {
                 (void)a;
                 break;
             }
         }},
        {"return",
         [] {
             auto firstName = []() -> std::string {
                 for (A* a : ObjectTracker::Get<A>()) return a->gameObject().name();
                 return {};
             };
             EXPECT_EQ(firstName(), "a0");
         }},
        {"exception",
         [] {
             try {
                 for (A* a : ObjectTracker::Get<A>()) throw std::runtime_error(a->gameObject().name());
             } catch (const std::runtime_error&) {
             }
         }},
        {"abandoned enumerator", [] { ObjectTracker::Get<A>().GetEnumerator().MoveNext(); }},
        {"multi-type walk left early",
         [] {
             for (A* a : ObjectTracker::With<A>().Not<B>().Get()) {
                 (void)a;
                 break;
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.leave();
        EXPECT_FALSE(pool->isLocked());
        // If a lock were still held, this registration would be queued and Listed would give
        // false.
        A* added = Spawn<A>("added");
        EXPECT_TRUE(Listed(added)) << "changes apply at once again";
        // Brings the pool back to a0 and a1, so each row begins with the same two entries.
        engine::Object::DestroyImmediate(&added->gameObject());
    }
}

TEST_F(ObjectTrackerTest, RemovalsKeepTheOrderOfTheRestWhateverTheirPattern) {
    // Removed from the front (a city taken down), from the middle, every other one, then re-added:
    // counts, walks and multi-type queries see the others in registration order each time.
    std::vector<A*> all;
    for (int i = 0; i < 40; ++i) {
        A* a = Spawn<A>("a" + std::to_string(i));
        a->gameObject().AddComponent<B>();
        all.push_back(a);
    }
    // A plain vector kept in step with the tracker; the checks below compare the pool with it.
    std::vector<A*> expected = all;
    // Checks the count and the walk after a single removal. A failed ASSERT returns from the
    // lambda and not from the test, so later removals still run.
    auto remove = [&](A* a) {
        a->gameObject().SetActive(false);
        expected.erase(std::find(expected.begin(), expected.end(), a));
        ASSERT_EQ(ObjectTracker::Count<A>(), static_cast<int>(expected.size()));
        ASSERT_EQ(Walk<A>(), expected);
    };
    for (int i = 0; i < 5; ++i) remove(all[static_cast<size_t>(i)]);
    remove(all[20]);
    // Removes 7, 9 and so on up to 39, seventeen objects, with no count or walk in between, so the
    // removals pile up before the pool is read. Index 20 is even and is not removed twice. What
    // remains is 40 - 5 - 1 - 17 = 17 objects.
    for (size_t i = 7; i < all.size(); i += 2) {
        all[i]->gameObject().SetActive(false);
        expected.erase(std::find(expected.begin(), expected.end(), all[i]));
    }
    EXPECT_EQ(ObjectTracker::Count<A>(), static_cast<int>(expected.size()));
    std::vector<A*> withB;
    // Each object lost its A and its B together, so both pools hold the same 17 objects in the
    // same order and the matches can be compared with expected directly.
    for (const auto& [a, b] : ObjectTracker::With<A, B>().Get().ToList()) withB.push_back(a);
    EXPECT_EQ(withB, expected);
    all[3]->gameObject().SetActive(true);
    expected.push_back(all[3]);
    EXPECT_EQ(Walk<A>(), expected) << "a returning component goes to the end";
    const auto& entries = ObjectTracker::FindPool(typeid(A))->objects();
    ASSERT_EQ(entries.size(), expected.size()) << "no holes left in the listed entries";
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].component, expected[i]);
    // Everything goes, one after another, as at teardown.
    for (A* a : std::vector<A*>(expected)) remove(a);
    EXPECT_EQ(ObjectTracker::Count<A>(), 0);
}

TEST_F(ObjectTrackerTest, UntrackingRemovesAndAnUntrackedTypeIsAnError) {
    A* a = Spawn<A>("a");
    ObjectTrackerExtensions::Untrack<A>(a);
    EXPECT_EQ(ObjectTracker::Count<A>(), 0);
    // Switching the object off and on restores whatever registrations it still keeps, so a count
    // of 0 shows that Untrack removed that record as well as the pool entry.
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    EXPECT_EQ(ObjectTracker::Count<A>(), 0) << "an untracked component is not restored";

    auto* tracked = a->GetComponent<Game::TrackedObject>();
    // The object has a TrackedObject, but B was never tracked on it. The unknown type raises the
    // error even though the component argument is null.
    EXPECT_THROW(tracked->UntrackComponent<B>(nullptr), std::out_of_range);
    EXPECT_THROW(ObjectTrackerExtensions::Untrack<Unregistered>(a->gameObject().AddComponent<Unregistered>()),
                 std::out_of_range);

    // Differs from the throwing case above in that nothing was ever registered on this object.
    Probe* loose = Spawn<Probe>("loose");
    EXPECT_NO_THROW(ObjectTrackerExtensions::Untrack<Probe>(loose)) << "no TrackedObject: nothing to do";
}

TEST_F(ObjectTrackerTest, AComponentUntrackingInItsOnDestroyLeavesWhileItsObjectStays) {
    engine::GameObject* car = engine::GameObject::Create("car");
    // Each round must clear both the pool entry and the object's own record for Passing. If the
    // record kept its entries, it would hold 50 dead ones by the end.
    for (int i = 0; i < 50; ++i) {
        Passing* state = car->AddComponent<Passing>();
        ASSERT_TRUE(Listed(state));
        engine::Object::DestroyImmediate(state);
    }
    EXPECT_EQ(ObjectTracker::Count<Passing>(), 0) << "states come and go on a car that lives on";
    auto* tracked = car->GetComponent<Game::TrackedObject>();
    ASSERT_NE(tracked, nullptr);
    // The list for a type stays on the object after its last component leaves, which is why it is
    // tested first as non-null and then as empty.
    ASSERT_NE(tracked->TrackedAs(typeid(Passing)), nullptr);
    EXPECT_TRUE(tracked->TrackedAs(typeid(Passing))->empty());

    Passing* last = car->AddComponent<Passing>();
    // Here the component and the TrackedObject go down together with their object, and the entry
    // must be gone afterwards.
    engine::Object::DestroyImmediate(car);
    EXPECT_EQ(ObjectTracker::Count<Passing>(), 0) << "and the object's own teardown still removes them";
    (void)last;
}

TEST_F(ObjectTrackerTest, BadRegistrationsAreLoggedAndIgnored) {
    engine::LogCapture log;
    Probe* elsewhere = Spawn<Probe>("elsewhere");
    A* a = Spawn<A>("a");
    // The component belongs to a different object than this TrackedObject, which gives the first
    // of the three errors counted below. The null components passed to Add and to Track give the
    // other two.
    a->GetComponent<Game::TrackedObject>()->TrackComponent<Probe>(elsewhere);
    ObjectTracker::Add(nullptr, typeid(B));
    ObjectTrackerExtensions::Track<B>(nullptr);
    EXPECT_EQ(ObjectTracker::Count<Probe>(), 0);
    EXPECT_EQ(ObjectTracker::FindPool(typeid(B)), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);

    // An entry put under a type it does not have is counted but never handed out as that type.
    ObjectTracker::Add(elsewhere, typeid(B));
    EXPECT_EQ(ObjectTracker::Count<B>(), 1);
    EXPECT_TRUE(Walk<B>().empty());
}

TEST_F(ObjectTrackerTest, ClearDropsPoolsAndTheNextRegistrationRecreatesThem) {
    A* a = Spawn<A>("a");
    Spawn<B>("b");
    // The typed Clear drops one pool and leaves B's alone. The object keeps its own record of the
    // registration, so switching it off and on puts the component into a newly created pool.
    ObjectTracker::Clear<A>();
    EXPECT_EQ(ObjectTracker::FindPool(typeid(A)), nullptr);
    EXPECT_EQ(ObjectTracker::GetKnownTypes(), std::vector<std::type_index>{typeid(B)});
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    EXPECT_EQ(Walk<A>(), std::vector<A*>{a});

    // Clearing in the middle of a walk lets the walk finish over the dropped list.
    int steps = 0;
    for (A* item : ObjectTracker::Get<A>()) {
        ++steps;
        // Clear drops the lists and not the components, so item can still be compared afterwards
        // and the loop ends normally after one step.
        ObjectTracker::Clear();
        EXPECT_EQ(item, a);
    }
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(ObjectTracker::GetKnownTypes().empty());
}

// Fixture for queries over several types, with pools of 100, 2 and 1 entries for A, B and C. Since
// object 50 joins B before object 10, B's pool runs 50, 10 while A's runs 10, 50, and the order of
// the results gives away the pool that was walked.
class MultiTypeQueryTest : public ObjectTrackerTest {
protected:
    // 100 objects with A; objects 10 and 50 also carry B (registered 50 first), object 50 also C.
    void SetUp() override {
        ObjectTrackerTest::SetUp();
        for (int i = 0; i < 100; ++i) as.push_back(Spawn<A>("a" + std::to_string(i)));
        b50 = as[50]->gameObject().AddComponent<B>();
        b10 = as[10]->gameObject().AddComponent<B>();
        c50 = as[50]->gameObject().AddComponent<C>();
    }
    std::vector<A*> as;
    B *b10 = nullptr, *b50 = nullptr;
    C* c50 = nullptr;
};

TEST_F(MultiTypeQueryTest, WalksTheSmallestPoolAndYieldsInRequestedOrder) {
    // B has 2 entries against A's 100, so index 1 of the requested types is walked. Asking for B
    // first changes that index to 0 and swaps the tuple's positions, but the matches still come in
    // the order of B's pool.
    auto query = ObjectTracker::With<A, B>().Get();
    EXPECT_EQ(query.WalkedPoolIndex(), 1u);
    EXPECT_EQ(query.GetEnumerator().walkedPoolIndex(), 1u);
    // The order of B's pool shows which pool was walked.
    EXPECT_EQ(query.ToList(), (std::vector<std::tuple<A*, B*>>{{as[50], b50}, {as[10], b10}}));

    auto reversed = ObjectTracker::With<B, A>().Get();
    EXPECT_EQ(reversed.WalkedPoolIndex(), 0u);
    EXPECT_EQ(reversed.ToList(), (std::vector<std::tuple<B*, A*>>{{b50, as[50]}, {b10, as[10]}}));

    auto three = ObjectTracker::With<A, B, C>().Get();
    EXPECT_EQ(three.WalkedPoolIndex(), 2u);
    EXPECT_EQ(three.ToList(), (std::vector<std::tuple<A*, B*, C*>>{{as[50], b50, c50}}));

    // A tie keeps the first: B and a second C on object 10 both have two entries.
    as[10]->gameObject().AddComponent<C>();
    EXPECT_EQ((ObjectTracker::With<B, C>().Get().WalkedPoolIndex()), 0u);
    EXPECT_EQ((ObjectTracker::With<C, B>().Get().WalkedPoolIndex()), 0u);
    // Naming A twice is allowed. Objects 10 and 50 now carry all three types, so there are 2
    // matches.
    EXPECT_EQ((ObjectTracker::With<A, B, C, A>().Count()), 2);
}

TEST_F(MultiTypeQueryTest, ExclusionsAndAnswers) {
    const std::vector<A*> withoutB = ObjectTracker::With<A>().Not<B>().Get().ToList();
    EXPECT_EQ(withoutB.size(), 98u);
    EXPECT_EQ(std::count(withoutB.begin(), withoutB.end(), as[10]), 0);

    EXPECT_EQ(ObjectTracker::With<A>().Not<Unregistered>().Count(), 100)
        << "a type without a pool excludes nothing";
    EXPECT_EQ((ObjectTracker::With<A, B>().Not<C>().Get().ToList()),
              (std::vector<std::tuple<A*, B*>>{{as[10], b10}}));
    // Object 50 has both B and C, object 10 just B. The result of 98 shows that one excluded type
    // is enough to drop an object; if both were needed it would be 99.
    EXPECT_EQ((ObjectTracker::With<A>().Not<B, C>().Count()), 98);
    EXPECT_EQ(ObjectTracker::With<A>().Not<Unregistered>().Not<C>().Count(), 99)
        << "a type without a pool takes no exclusion place";
    EXPECT_EQ((ObjectTracker::With<B>().Not<C, A>().Count()), 0);

    std::tuple<A*, B*> match;
    EXPECT_TRUE((ObjectTracker::With<A, B>().Not<C>().TryGetAny(match)));
    EXPECT_EQ(match, std::make_tuple(as[10], b10));
    // A query that requires and excludes the same type cannot match. match still holds the
    // previous result here, so the null tuple shows that a failure clears the output.
    EXPECT_FALSE((ObjectTracker::With<A, B>().Not<A>().TryGetAny(match)));
    EXPECT_EQ(match, std::make_tuple(nullptr, nullptr));
    // A query over several types returns a tuple, while the single-type query below returns a bare
    // pointer.
    EXPECT_EQ((ObjectTracker::With<A, C>().GetAny()), std::make_tuple(as[50], c50));
    EXPECT_EQ(ObjectTracker::With<C>().GetAny(), c50);
    EXPECT_TRUE((ObjectTracker::With<B, C>().Exists()));
    EXPECT_FALSE((ObjectTracker::With<B, C>().Not<A>().Exists()));
}

TEST_F(MultiTypeQueryTest, CandidatesNeedLifeNotTheEnabledFlag) {
    // A walk with Get skips disabled components; a With query does not, so b10 still makes a
    // match.
    b10->SetEnabled(false);
    EXPECT_EQ((ObjectTracker::With<A, B>().Count()), 2) << "the enabled flag is not asked";
    engine::Object::Destroy(b50);
    EXPECT_EQ((ObjectTracker::With<A, B>().Get().ToList()), (std::vector<std::tuple<A*, B*>>{{as[10], b10}}));
    // Object 10 stays excluded although its B is disabled, and object 50 is let in again, so 100 -
    // 1 = 99.
    EXPECT_EQ(ObjectTracker::With<A>().Not<B>().Count(), 99) << "a destroyed B no longer excludes";
    as[10]->gameObject().SetActive(false);
    EXPECT_EQ((ObjectTracker::With<A, B>().Count()), 0);
}

TEST_F(MultiTypeQueryTest, AWalkLocksEveryPoolOfTheQuery) {
    int steps = 0;
    for (auto [a, b] : ObjectTracker::With<A, B>().Not<C>().Get()) {
        ++steps;
        // C is locked although the query just excludes it. Otherwise the component added below
        // would enter C's pool while the walk is still checking against it.
        for (auto type : {std::type_index(typeid(A)), std::type_index(typeid(B)), std::type_index(typeid(C))})
            EXPECT_TRUE(ObjectTracker::FindPool(type)->isLocked());
        a->gameObject().AddComponent<C>();  // queued: this walk still yields the match
        EXPECT_EQ(b, b10);
    }
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(ObjectTracker::Count<C>(), 2);
    // The queued C has been applied by now, so objects 10 and 50 both carry C and no pair is left.
    EXPECT_EQ((ObjectTracker::With<A, B>().Not<C>().Count()), 0);
}

TEST_F(ObjectTrackerTest, SortExistingObjectsByHierarchyOrdersEveryPool) {
    engine::SceneManager& scenes = engine->scenes();
    engine::Scene* firstScene = scenes.GetActiveScene();
    engine::Scene* secondScene = scenes.CreateScene("Second");
    scenes.SetActiveScene(secondScene);
    // Registered first but placed in the second scene, so registration order and hierarchy order
    // disagree. A's pool starts as later, childA, parentA, gone and must end as gone, parentA,
    // childA, later.
    A* later = Spawn<A>("later");
    scenes.SetActiveScene(firstScene);
    auto* parent = engine::GameObject::Create("parent");
    auto* child = engine::GameObject::Create("child");
    child->transform().SetParent(&parent->transform());
    A* childA = child->AddComponent<A>();
    A* parentA = parent->AddComponent<A>();
    A* gone = Spawn<A>("gone");
    engine::Object::Destroy(gone);
    B* b = child->AddComponent<B>();
    B* b0 = Spawn<B>("b0");
    b0->gameObject().transform().SetParent(&parent->transform());
    // Puts b0 ahead of child under the same parent, while b was registered first, so B's pool has
    // to be reordered as well.
    b0->gameObject().transform().SetSiblingIndex(0);

    ObjectTracker::SortExistingObjectsByHierarchy();
    const auto& objects = ObjectTracker::FindPool(typeid(A))->objects();
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].id, gone->Id()) << "a destroyed entry sorts first, like null";
    EXPECT_EQ(objects[1].component, parentA);
    EXPECT_EQ(objects[2].component, childA);
    EXPECT_EQ(objects[3].component, later);
    EXPECT_EQ(Walk<B>(), (std::vector<B*>{b0, b}));

    // A pool being walked keeps its order.
    engine::LogCapture log;
    // Holding this enumerator locks B's pool. The move below makes b, b0 the hierarchy order, so
    // finding b0 still in front shows that the sort passed over this pool. A's pool is not locked
    // and adds no warning.
    auto walk = ObjectTracker::Get<B>().GetEnumerator();
    b0->gameObject().transform().SetAsLastSibling();
    ObjectTracker::SortExistingObjectsByHierarchy();
    EXPECT_EQ(ObjectTracker::FindPool(typeid(B))->objects()[0].component, b0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    // Releases the lock before the scope ends, so that the next sort can reorder the pool.
    walk.Dispose();
    ObjectTracker::SortExistingObjectsByHierarchy();
    EXPECT_EQ(Walk<B>(), (std::vector<B*>{b, b0}));
}

TEST_F(ObjectTrackerTest, DebugInfoDescribesEveryPool) {
    Spawn<A>();
    // Disabled components are part of a pool's count, so the total is 2 for A plus 1 for B.
    Spawn<A>()->SetEnabled(false);
    Spawn<B>();
    auto* info =
        engine::GameObject::Create("ObjectTrackerDebugInfo")->AddComponent<Game::ObjectTrackerDebugInfo>();
    const auto pools = info->DescribePools();
    ASSERT_EQ(pools.size(), 2u);
    int total = 0;
    for (const auto& pool : pools) {
        total += pool.count;
        EXPECT_FALSE(pool.locked);
    }
    EXPECT_EQ(total, 3);
}

TEST_F(ObjectTrackerTest, WalkingAllocatesNothing) {
    // Of the 20 objects, seven get B (0, 3 and so on up to 18) and four get C (0, 5, 10, 15); 0
    // and 15 get both. That makes 7 - 2 = 5 matches for A and B without C, and 2 for all three
    // types.
    for (int i = 0; i < 20; ++i) {
        A* a = Spawn<A>();
        if (i % 3 == 0) a->gameObject().AddComponent<B>();
        if (i % 5 == 0) a->gameObject().AddComponent<C>();
    }
    // The queue of a pool has grown once before; applying it later reuses its storage.
    {
        auto walk = ObjectTracker::Get<A>().GetEnumerator();
        // The pool is locked, so GetAny returns the same first component on both lines. It is
        // removed and then appended again, and the count stays at 20.
        ObjectTracker::Remove(ObjectTracker::GetAny<A>(), typeid(A));
        ObjectTracker::Add(ObjectTracker::GetAny<A>(), typeid(A));
    }
    long visited = 0;
    testing_support::StartCountingAllocations();
    for (A* a : ObjectTracker::Get<A>()) visited += a != nullptr;
    for (auto [a, b] : ObjectTracker::With<A, B>().Not<C>().Get()) visited += a && b;
    visited += ObjectTracker::With<A, B, C>().Count();
    visited += ObjectTracker::With<A>().Not<Unregistered>().Exists();
    visited += ObjectTracker::GetAny<B>() != nullptr;
    C* c = nullptr;
    visited += ObjectTracker::TryGetAny(c);
    visited += ObjectTracker::Count<A>() + ObjectTracker::Exists<Unregistered>();
    for (Unregistered* u : ObjectTracker::Get<Unregistered>()) visited += u != nullptr;
    {
        // A walk that queues a removal applies it without allocating.
        auto walk = ObjectTracker::Get<A>().GetEnumerator();
        walk.MoveNext();
        // Queues one removal, which fits in the storage grown by the two operations above. The
        // closing brace applies it while allocations are still being counted. Count<A> was read
        // earlier, so visited still includes all 20.
        walk.Current()->gameObject().SetActive(false);
    }
    const long allocations = testing_support::StopCountingAllocations();
    EXPECT_EQ(allocations, 0);
    // The terms follow the order of the statements: two walks, a count, three single answers of 1,
    // and Count<A>. The queries for Unregistered alone add 0.
    EXPECT_EQ(visited, 20 + 5 + 2 + 1 + 1 + 1 + 20);
}

}  // namespace
