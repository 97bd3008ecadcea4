/*
 * Checks how DefaultEventBus delivers events and how subscriptions end, whether through their
 * handle, the bus or a Subscriptions group. Post walks a snapshot of the subscribers of that event
 * type in subscription order: one added during the delivery waits for the next post, and one ended
 * before its turn is skipped. The flag given to the bus decides what a throwing handler does:
 * false logs it and goes on, true lets the exception leave Post. Many tests use Recorder, whose
 * subscribers each write a letter, so that "ac" means a and c ran and b did not. The last tests
 * count heap allocations during posts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"
#include "game/core/Subscriptions.h"
#include "tests/support/AllocationCounter.h"

namespace Game {
namespace {

// Counts from construction until Stop, so it is declared right before the code to measure. If a
// scope is left without Stop, the destructor ends the counting, and m_stopped keeps it from ending
// twice. Stop itself has no such guard and is meant to be called once.
class AllocationCount {
public:
    AllocationCount() { testing_support::StartCountingAllocations(); }
    ~AllocationCount() {
        if (!m_stopped) testing_support::StopCountingAllocations();
    }
    std::size_t Stop() {
        m_stopped = true;
        return static_cast<std::size_t>(testing_support::StopCountingAllocations());
    }

private:
    bool m_stopped = false;
};

class EventBusTest : public ::testing::Test {
protected:
    // Several tests provoke errors on purpose, so the echo is silenced to keep them out of the
    // output. The setting is static and would outlast the test, so TearDown turns it back on;
    // m_log counts the messages meanwhile.
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }

    engine::LogCapture m_log;
};

// Subscribers that write their name into one string; `before` runs ahead of the write, so a handler
// that unsubscribes itself still uses its own captures afterwards.
struct Recorder {
    explicit Recorder(IEventBus& eventBus) : bus(eventBus) {}

    // The handler captures this, so the Recorder must stay at its address for as long as posts can
    // reach it. If before throws, the letter is not written, which is how the exception tests see
    // that a handler broke off.
    std::shared_ptr<ISubscription> Add(char name, std::function<void()> before = {}) {
        return bus.Subscribe<OnMoneySpent>([this, name, before](const OnMoneySpent&) {
            if (before) before();
            calls += name;
        });
    }
    // Clearing first makes the result cover this post alone. If the bus throws, nothing is
    // returned, but calls still holds the letters written up to that point.
    std::string Post() {
        calls.clear();
        bus.Post(OnMoneySpent{1});
        return calls;
    }

    IEventBus& bus;
    std::string calls;
};

TEST_F(EventBusTest, DeliversTheValueToEachSubscriptionInOrder) {
    DefaultEventBus bus(false);
    std::vector<std::pair<char, OnPopulationMilestoneUpdated>> received;
    auto handler = [&](char who) {
        // The letter is captured by value because the parameter is gone once the factory returns,
        // while the list of received events is shared by reference.
        return [&received, who](const OnPopulationMilestoneUpdated& e) { received.emplace_back(who, e); };
    };
    auto a = bus.Subscribe<OnPopulationMilestoneUpdated>(handler('a'));
    auto b = bus.Subscribe<OnPopulationMilestoneUpdated>(handler('b'));
    EventHandler<OnPopulationMilestoneUpdated> shared = handler('c');
    auto c1 = bus.Subscribe<OnPopulationMilestoneUpdated>(shared);
    auto c2 = bus.Subscribe<OnPopulationMilestoneUpdated>(shared);
    bus.Post(OnPopulationValueUpdated{7});  // another type reaches none of them
    bus.Post(OnPopulationMilestoneUpdated{3, 120});

    std::string order;
    for (const auto& [who, e] : received) {
        order += who;
        EXPECT_EQ(e.currentMilestone, 3);
        EXPECT_EQ(e.currentPopulation, 120);
    }
    EXPECT_EQ(order, "abcc") << "subscription order; the same handler subscribed twice runs twice";
}

TEST_F(EventBusTest, ChangesDuringDeliveryFollowTheSnapshot) {
    using Handles = std::vector<std::shared_ptr<ISubscription>>;
    struct Case {
        const char* name;
        int actor;  // index of the subscriber that acts, on the first post only
        std::function<void(Recorder&, Handles&)> action;
        const char* firstPost;
        const char* secondPost;
    };
    // The first string shows the post in which the action happens, the second the list it leaves
    // behind. When b ends a, a has already run, so the strings are "abc" and "bc". When a ends c,
    // c is still to come and is skipped at once, giving "ab" twice.
    const std::vector<Case> cases = {
        {"unsubscribes itself", 0, [](Recorder&, Handles& h) { EXPECT_TRUE(h[0]->Unsubscribe()); }, "abc",
         "bc"},
        {"unsubscribes itself and drops its last handle", 1,
         [](Recorder&, Handles& h) {
             // The handler gives up its own subscription and its last outside handle while it is
             // running. The b in "abc" is written after that, so the bus has to keep the handler
             // and its captures alive until the call returns.
             h[1]->Unsubscribe();
             h[1].reset();
         },
         "abc", "ac"},
        {"unsubscribes a later one", 0, [](Recorder&, Handles& h) { EXPECT_TRUE(h[2]->Unsubscribe()); }, "ab",
         "ab"},
        {"unsubscribes a later one and drops its last handle", 0,
         [](Recorder&, Handles& h) {
             // No outside handle to c is left when the delivery gets to it, and it still has to be
             // recognised as ended.
             h[2]->Unsubscribe();
             h[2].reset();
         },
         "ab", "ab"},
        {"unsubscribes an earlier one", 1, [](Recorder&, Handles& h) { EXPECT_TRUE(h[0]->Unsubscribe()); },
         "abc", "bc"},
        {"subscribes a new one", 1, [](Recorder& r, Handles& h) { h.push_back(r.Add('d')); }, "abc", "abcd"},
        {"subscribes a new one, then unsubscribes it", 0,
         [](Recorder& r, Handles&) { EXPECT_TRUE(r.Add('d')->Unsubscribe()); }, "abc", "abc"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DefaultEventBus bus(false);
        Recorder recorder(bus);
        Handles handles;
        // Room for the three starting handles and the fourth that one case adds, so the vector
        // does not reallocate while a handler is working on it.
        handles.reserve(8);
        bool acted = false;
        for (int i = 0; i < 3; ++i) {
            std::function<void()> before;
            if (i == testCase.actor) {
                before = [&] {
                    // Acts on the first post only. A second run would add another d, or get false
                    // from an Unsubscribe that is expected to answer true.
                    if (acted) return;
                    acted = true;
                    testCase.action(recorder, handles);
                };
            }
            handles.push_back(recorder.Add(static_cast<char>('a' + i), before));
        }
        EXPECT_EQ(recorder.Post(), testCase.firstPost);
        EXPECT_EQ(recorder.Post(), testCase.secondPost);
    }
}

TEST_F(EventBusTest, SubscribingManyOtherTypesDuringDeliveryIsSafe) {
    DefaultEventBus bus(false);
    Recorder recorder(bus);
    std::vector<std::shared_ptr<ISubscription>> extra;
    // Grows the bus's table of types while it is walking one of them.
    auto a = recorder.Add('a', [&] {
        // Ten event types are added in all, two of them forty times over. The guard keeps a
        // further post from subscribing them again. The delivery under way must still find b
        // afterwards, even if the table was moved to grow.
        if (!extra.empty()) return;
        for (int i = 0; i < 40; ++i) {
            extra.push_back(bus.Subscribe<OnMoneyReceived>([](const OnMoneyReceived&) {}));
            extra.push_back(bus.Subscribe<OnPopulationValueUpdated>([](const OnPopulationValueUpdated&) {}));
        }
        extra.push_back(bus.Subscribe<OnClickEvent>([](const OnClickEvent&) {}));
        extra.push_back(bus.Subscribe<OnNewSessionStarted>([](const OnNewSessionStarted&) {}));
        extra.push_back(bus.Subscribe<OnApplicationPaused>([](const OnApplicationPaused&) {}));
        extra.push_back(bus.Subscribe<OnNewPriorityFire>([](const OnNewPriorityFire&) {}));
        extra.push_back(bus.Subscribe<OnRoadConnectionBuilt>([](const OnRoadConnectionBuilt&) {}));
        extra.push_back(bus.Subscribe<OnProtectedTimeChanged>([](const OnProtectedTimeChanged&) {}));
        extra.push_back(bus.Subscribe<OnSkinSwitch>([](const OnSkinSwitch&) {}));
        extra.push_back(bus.Subscribe<OnOfflineIncomeReceived>([](const OnOfflineIncomeReceived&) {}));
    });
    auto b = recorder.Add('b');
    EXPECT_EQ(recorder.Post(), "ab");
    EXPECT_EQ(bus.SubscriberCount<OnMoneyReceived>(), 40u);
}

TEST_F(EventBusTest, HandlerExceptionsAreLoggedAndSkipped) {
    struct Case {
        const char* name;
        std::function<void()> thrower;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"standard exception", [] { throw std::runtime_error("boom"); }, "boom"},
        {"exception of another type", [] { throw 42; }, "unknown type"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The capture belongs to the fixture and is shared by the cases, so the entries of the
        // previous one are dropped first.
        m_log.Clear();
        DefaultEventBus bus(false);
        Recorder recorder(bus);
        auto a = recorder.Add('a');
        auto b = recorder.Add('b', testCase.thrower);
        auto c = recorder.Add('c');

        // b throws before writing its letter, and c is still called, so the result is "ac". The
        // three counts below are each one, so a single log entry carries both the message and the
        // event name.
        EXPECT_NO_THROW(EXPECT_EQ(recorder.Post(), "ac"));
        EXPECT_EQ(m_log.Count(engine::LogLevel::Exception), 1);
        EXPECT_EQ(m_log.Count(engine::LogLevel::Exception, testCase.logged), 1);
        EXPECT_EQ(m_log.Count(engine::LogLevel::Exception, "OnMoneySpent"), 1) << "names the event";
    }
}

TEST_F(EventBusTest, ThrowingBusStopsTheDeliveryAndRecovers) {
    DefaultEventBus bus(true);
    Recorder recorder(bus);
    auto a = recorder.Add('a');
    auto b = recorder.Add('b', [] { throw std::runtime_error("boom"); });
    auto c = recorder.Add('c');

    // More failed posts than the nesting limit: a post that leaves by exception must unwind fully.
    for (int i = 0; i < DefaultEventBus::kMaxNestedPosts + 4; ++i) {
        // If a post left its nesting level behind when it threw, the limit would be reached after
        // kMaxNestedPosts rounds, and later posts would be cut off instead of throwing. Each round
        // a writes its letter, b throws and c is not reached.
        EXPECT_THROW(recorder.Post(), std::runtime_error);
        EXPECT_EQ(recorder.calls, "a");
    }
    // The exception goes to the caller instead of the log, and no post was refused for being
    // nested too deeply.
    EXPECT_EQ(m_log.Count(engine::LogLevel::Exception), 0);
    EXPECT_EQ(m_log.Count(engine::LogLevel::Error), 0);

    // With the throwing subscriber gone, the same bus delivers to the rest as usual.
    EXPECT_TRUE(b->Unsubscribe());
    EXPECT_EQ(recorder.Post(), "ac");
}

TEST_F(EventBusTest, UnsubscribeAnswersTrueOnceThenFalse) {
    struct Case {
        const char* name;
        // Ends the subscription `live` by some route; returns that route's answer.
        std::function<bool(DefaultEventBus&, const std::shared_ptr<ISubscription>& live)> end;
    };
    const std::vector<Case> cases = {
        {"through the handle", [](DefaultEventBus&, const auto& live) { return live->Unsubscribe(); }},
        {"through the bus",
         [](DefaultEventBus& bus, const auto& live) { return bus.Unsubscribe<OnMoneySpent>(live.get()); }},
        {"through a group",
         [](DefaultEventBus&, const auto& live) {
             Subscriptions group;
             // A group answers true if it ended something live. The first call ends the
             // subscription; the second puts the ended one into a fresh group and gets false.
             group.Add(live);
             return group.Unsubscribe();
         }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DefaultEventBus bus(false);
        Recorder recorder(bus);
        auto a = recorder.Add('a');
        auto b = recorder.Add('b');

        // Whichever route ends the subscription, the other routes must agree that it is over, so
        // the handle and the bus are asked again after the repeated call.
        EXPECT_TRUE(testCase.end(bus, a));
        EXPECT_FALSE(testCase.end(bus, a));
        EXPECT_FALSE(a->Unsubscribe());
        EXPECT_FALSE(bus.Unsubscribe<OnMoneySpent>(a.get()));
        EXPECT_EQ(recorder.Post(), "b");
        // An ended subscription ignores direct calls too.
        static_cast<DefaultSubscription<OnMoneySpent>&>(*a).Invoke(OnMoneySpent{1});
        // calls still holds the "b" of the post above. Had the direct call reached the handler, it
        // would have become "ba".
        EXPECT_EQ(recorder.calls, "b");
    }
}

TEST_F(EventBusTest, BusUnsubscribeOfAnotherTypeLeavesTheSubscriptionLive) {
    DefaultEventBus bus(false);
    Recorder recorder(bus);
    auto a = recorder.Add('a');

    // The event type selects the list and the pointer is looked up only there, so a subscription
    // given with the wrong type is answered with false and goes on receiving events.
    EXPECT_FALSE(bus.Unsubscribe<OnMoneyReceived>(a.get())) << "no list of that type";
    auto other = bus.Subscribe<OnMoneyReceived>([](const OnMoneyReceived&) {});
    EXPECT_FALSE(bus.Unsubscribe<OnMoneyReceived>(a.get())) << "not in that list";
    EXPECT_EQ(recorder.Post(), "a");

    // An emptied list stays usable.
    EXPECT_TRUE(a->Unsubscribe());
    // The count drops to zero, yet the next subscription and post of that type must work as on a
    // new bus.
    EXPECT_EQ(bus.SubscriberCount<OnMoneySpent>(), 0u);
    auto again = recorder.Add('z');
    EXPECT_EQ(recorder.Post(), "z");
}

TEST_F(EventBusTest, NullArgumentsNameTheParameter) {
    DefaultEventBus bus(false);
    Subscriptions group;
    struct Case {
        const char* parameter;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"subscriptionHandler", [&] { bus.Subscribe<OnMoneySpent>(nullptr); }},
        {"subscriptionHandler", [&] { bus.Subscribe<OnMoneySpent>(EventHandler<OnMoneySpent>{}); }},
        {"subscriptionHandler",
         [&] { group.Subscribe<OnMoneySpent>(bus, static_cast<void (*)(const OnMoneySpent&)>(nullptr)); }},
        {"subscription", [&] { bus.Unsubscribe<OnMoneySpent>(nullptr); }},
        {"subscription", [&] { group.Add(nullptr); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.parameter);
        // Caught by hand instead of with EXPECT_THROW, because the message is checked too: it has
        // to name the parameter that was null.
        try {
            testCase.call();
            ADD_FAILURE() << "expected std::invalid_argument";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(testCase.parameter), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(bus.SubscriberCount<OnMoneySpent>(), 0u) << "a refused handler is not subscribed";
    EXPECT_TRUE(group.empty());
}

TEST_F(EventBusTest, GroupUnsubscribesAllAndReportsWhetherAnyWasLive) {
    DefaultEventBus bus(false);
    Recorder recorder(bus);
    Subscriptions group;
    EXPECT_FALSE(group.Unsubscribe()) << "empty group";

    auto outside = recorder.Add('o');
    auto ended = recorder.Add('e');
    EXPECT_TRUE(ended->Unsubscribe());
    // Adding an ended subscription is allowed; it simply does not make the group's answer true.
    group.Add(ended);
    EXPECT_FALSE(group.Unsubscribe()) << "only an ended subscription";

    int received = 0;
    // This one counts and writes no letter, so it does not show up in "ogn" and is checked through
    // received.
    group.Subscribe<OnMoneySpent>(bus, [&](const OnMoneySpent&) { ++received; });
    group.Add(recorder.Add('g'));
    group.Add(ended);
    // A group can be added to another group like any subscription. Ending the outer one ends n as
    // well, so the nested group answers false at the end.
    auto nested = std::make_shared<Subscriptions>();
    nested->Add(recorder.Add('n'));
    group.Add(nested);
    EXPECT_EQ(recorder.Post(), "ogn");
    EXPECT_EQ(received, 1);

    // One live member is enough for true, even though the ended subscription is in the group as
    // well. Only o, which was not added, still receives the next post.
    EXPECT_TRUE(group.Unsubscribe());
    EXPECT_TRUE(group.empty());
    EXPECT_EQ(recorder.Post(), "o");
    EXPECT_EQ(received, 1);
    EXPECT_FALSE(group.Unsubscribe());
    EXPECT_FALSE(nested->Unsubscribe());
}

TEST_F(EventBusTest, EndingASubscriptionReleasesItsHandler) {
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<DefaultEventBus>&, std::shared_ptr<ISubscription>&)> end;
        bool handleAnswersAfterwards;
    };
    const std::vector<Case> cases = {
        {"unsubscribed", [](auto&, auto& handle) { handle->Unsubscribe(); }, false},
        {"bus destroyed first", [](auto& bus, auto&) { bus.reset(); }, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Held by pointer so that a case can destroy the bus while the handle is still in use.
        auto bus = std::make_unique<DefaultEventBus>(false);
        auto owner = std::make_shared<int>(5);
        std::weak_ptr<int> watch = owner;
        auto handle = bus->Subscribe<OnMoneySpent>([owner](const OnMoneySpent&) {});
        // The handler's capture is now the only owner of the int, so the weak pointer expires
        // exactly when the handler is destroyed.
        owner.reset();
        EXPECT_FALSE(watch.expired()) << "a live subscription keeps its handler reachable";

        testCase.end(bus, handle);
        // The handle still exists here, so ending the subscription, or destroying the bus, must
        // release the handler without waiting for the handle to go. Unsubscribe must also be
        // callable with the bus gone, and then answers false.
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(handle->Unsubscribe(), testCase.handleAnswersAfterwards);
    }
}

TEST_F(EventBusTest, SameTypePostedFromItsOwnDeliveryIsDeliveredNested) {
    DefaultEventBus bus(false);
    std::string calls;
    bool reposted = false;
    auto a = bus.Subscribe<OnMoneySpent>([&](const OnMoneySpent& e) {
        calls += "a" + std::to_string(static_cast<int>(e.moneySpent));
        // Posts again only once, or the nesting would run on to the limit.
        if (!reposted) {
            reposted = true;
            bus.Post(OnMoneySpent{2});
        }
    });
    std::shared_ptr<ISubscription> late;
    auto b = bus.Subscribe<OnMoneySpent>([&](const OnMoneySpent& e) {
        calls += "b" + std::to_string(static_cast<int>(e.moneySpent));
        // Subscribed by the nested delivery: the outer one must not call it.
        if (!late) late = bus.Subscribe<OnMoneySpent>([&](const OnMoneySpent&) { calls += "L"; });
    });
    bus.Post(OnMoneySpent{1});
    // a writes a1 and posts 2, which is delivered in full as a2 b2 before the outer post goes on
    // with b1. The late subscriber is added during b2, after both snapshots were taken, so no L
    // appears.
    EXPECT_EQ(calls, "a1a2b2b1");
    EXPECT_EQ(m_log.Count(engine::LogLevel::Error), 0);
}

TEST_F(EventBusTest, RunawayNestedPostsAreCutOffWithOneError) {
    DefaultEventBus bus(false);
    int calls = 0;
    auto endless = bus.Subscribe<OnNewPriorityFire>([&](const OnNewPriorityFire&) {
        ++calls;
        bus.Post(OnNewPriorityFire{});
    });
    bus.Post(OnNewPriorityFire{});
    // The outermost post counts as the first level. The post made by the deepest handler is
    // refused with one error, and then the handlers return one after another without posting
    // again.
    EXPECT_EQ(calls, DefaultEventBus::kMaxNestedPosts);
    EXPECT_EQ(m_log.Count(engine::LogLevel::Error, "OnNewPriorityFire"), 1);

    // Fully unwound: the next post gets the same depth again.
    calls = 0;
    bus.Post(OnNewPriorityFire{});
    EXPECT_EQ(calls, DefaultEventBus::kMaxNestedPosts);
}

TEST_F(EventBusTest, PostingATypeWithoutSubscribersCreatesNoSnapshot) {
    DefaultEventBus bus(false);
    // Built before the counting starts, so that the allocation for its long text is not charged to
    // the post.
    const OnBuildingSlotLevelChanged longEvent{"a slot id that does not fit in place"};
    {
        AllocationCount count;
        bus.Post(OnNewPriorityFire{});
        bus.Post(longEvent);
        EXPECT_EQ(count.Stop(), 0u);
    }
    EXPECT_FALSE(bus.HasSnapshotList<OnNewPriorityFire>());

    // A list that was emptied again counts as nobody.
    bus.Subscribe<OnNewPriorityFire>([](const OnNewPriorityFire&) {})->Unsubscribe();
    bus.Post(OnNewPriorityFire{});
    EXPECT_FALSE(bus.HasSnapshotList<OnNewPriorityFire>());

    auto live = bus.Subscribe<OnNewPriorityFire>([](const OnNewPriorityFire&) {});
    bus.Post(OnNewPriorityFire{});
    // The snapshot list comes into being with the first post that finds a live subscriber, not
    // with the subscription, and is still there after the post.
    EXPECT_TRUE(bus.HasSnapshotList<OnNewPriorityFire>());
}

TEST_F(EventBusTest, PostingAllocatesNothingAfterWarmUp) {
    for (int subscribers : {1, 10}) {
        SCOPED_TRACE(subscribers);
        DefaultEventBus bus(false);
        std::vector<std::shared_ptr<ISubscription>> handles;
        std::size_t received = 0;
        std::size_t lengths = 0;
        for (int i = 0; i < subscribers; ++i) {
            handles.push_back(
                bus.Subscribe<OnBuildingSlotLevelChanged>([&](const OnBuildingSlotLevelChanged& e) {
                    ++received;
                    lengths += e.slotId.size();
                    // Posting another type from a handler is common (a level change moves money).
                    bus.Post(OnMoneyReceived{1});
                }));
        }
        handles.push_back(bus.Subscribe<OnMoneyReceived>([&](const OnMoneyReceived&) { ++received; }));
        // Longer than any in-place string buffer, so a copy of the event would allocate.
        const OnBuildingSlotLevelChanged event{"residential-district-slot-0042"};
        // The warm-up post: it lets the bus set up its snapshots for both event types, since each
        // handler posts the second type from within the first.
        bus.Post(event);

        constexpr int kPosts = 100;
        AllocationCount count;
        for (int i = 0; i < kPosts; ++i) bus.Post(event);
        // Read before the checks, because the test macros may allocate themselves.
        const std::size_t allocations = count.Stop();
        EXPECT_EQ(allocations, 0u);
        // Each post reaches every slot subscriber, and each of those posts one money event to the
        // single money subscriber, so it adds twice the number of subscribers. With 10 subscribers
        // and 101 posts, warm-up included, that makes 2020.
        EXPECT_EQ(received, static_cast<std::size_t>((kPosts + 1) * subscribers * 2));
        // Adds up the text lengths to show that the id arrived whole: 101 posts to 10 subscribers
        // with 30 characters each give 30300.
        EXPECT_EQ(lengths, (kPosts + 1) * subscribers * event.slotId.size());
    }
}

TEST(CountingAllocatorTest, CountsAllocationsOnThisThread) {
    // Guards the zero-allocation tests against a counter that never counts.
    AllocationCount count;
    // Needs at least two allocations, one for the string object and one for its 64 characters,
    // which do not fit in place. The count is taken before the delete, and more than two is
    // accepted.
    auto* box = new std::string(64, 'x');
    const std::size_t allocations = count.Stop();
    delete box;
    EXPECT_GE(allocations, 2u);
}

}  // namespace
}  // namespace Game
