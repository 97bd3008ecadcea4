// The device clocks, installing clocks, time skips and conversions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "game/time/NotProtectedTime.h"
#include "game/time/ProtectedTimeExtensions.h"
#include "game/time/ProtectedTimeHelpers.h"
#include "game/time/ServerProtectedTime.h"
#include "game/time/TimeTravelerTime.h"
#include "game/time/TimeTypes.h"
#include "tests/game/time/ClockTestSupport.h"

namespace {

using namespace std::chrono_literals;
using Game::ProtectedTimeExtensions;
using Game::ProtectedTimeHelpers;
using Game::TimeSpan;
using Game::UtcTime;

class ProtectedTimeTest : public clock_tests::ClockTest {
protected:
    // Installs a clock of type T, asks it to synchronise, and checks that the announcement comes
    // with the next frame and not within the call. The record is cleared first because a second
    // use in the same test would still hold the first clock's announcement.
    template <class T>
    void ExpectAnnouncedAtEndOfFrame() {
        T* clock = ProtectedTimeHelpers::SetNewProtectedTime<T>();
        announced.clear();
        clock->SynchroniseTime();
        EXPECT_TRUE(announced.empty()) << T::kClassName << " announced before the end of the frame";
        engine.Frames(1);
        EXPECT_EQ(announced.size(), 1u) << T::kClassName;
        EXPECT_EQ(AnnouncementsOf(clock), 1) << T::kClassName;
    }
};

TEST_F(ProtectedTimeTest, DeviceClocksAnnounceSynchronisationAtTheEndOfTheFrame) {
    ExpectAnnouncedAtEndOfFrame<Game::NotProtectedTime>();
    ExpectAnnouncedAtEndOfFrame<Game::TimeTravelerTime>();
}

TEST_F(ProtectedTimeTest, NotProtectedTimeIsTheDeviceClock) {
    auto* clock = ProtectedTimeHelpers::SetNewProtectedTime<Game::NotProtectedTime>();
    // Moves the device clock back a whole day; this clock has to follow it without correction.
    engine.clock().ShiftUtc(-86'400'000);
    EXPECT_EQ(ProtectedTimeHelpers::ToMs(clock->UtcNow()), DeviceMs());
    EXPECT_TRUE(clock->isProtected());
    // Invalidating has no effect here: a clock that simply is the device clock still reports
    // itself as protected.
    clock->InvalidateProtection();
    EXPECT_TRUE(clock->isProtected());
}

TEST_F(ProtectedTimeTest, TimeTravelerContinuesFromTheSetTimeAndFollowsTheDeviceClock) {
    auto* clock = ProtectedTimeHelpers::SetNewProtectedTime<Game::TimeTravelerTime>();
    EXPECT_EQ(clock->diff(), 0ms);
    EXPECT_EQ(ProtectedTimeHelpers::ToMs(clock->UtcNow()), DeviceMs());

    const UtcTime target = ProtectedTimeHelpers::ToDateTime(DeviceMs()) + 3 * 24h;
    clock->SetCurrentTime(target);
    EXPECT_EQ(clock->UtcNow(), target);
    // Advance lets time pass, while ShiftUtc changes only the device's wall clock. This clock
    // keeps its three-day lead over the device through both, so it gains 2 seconds and then loses
    // 60.
    engine.clock().Advance(2.0);
    EXPECT_EQ(clock->UtcNow(), target + 2s);
    engine.clock().ShiftUtc(-60'000);
    EXPECT_EQ(clock->UtcNow(), target + 2s - 1min) << "the shift is kept against the device clock";
    EXPECT_TRUE(clock->isProtected());
}

TEST_F(ProtectedTimeTest, InstallingAClockReplacesThePreviousOne) {
    // A weak reference, so it can be asked about a clock that has since been destroyed.
    engine::Ref<Game::ProtectedTime> previous;
    // Checks the newly installed clock, then remembers it so that the next call can verify its
    // destruction. A failed ASSERT leaves only this lambda, not the test.
    const auto expectInstalled = [&](Game::ProtectedTime* clock, const char* name) {
        ASSERT_NE(clock, nullptr);
        EXPECT_EQ(Game::Services::Get<Game::ProtectedTime>(), clock);
        EXPECT_EQ(clock->gameObject().name(), name);
        EXPECT_TRUE(clock->gameObject().isPersistent()) << name;
        EXPECT_TRUE(clock->isActiveAndEnabled()) << name;
        // IsSet tells whether a clock was ever stored, and Get whether it still exists. The first
        // call has no predecessor and skips the check.
        if (previous.IsSet()) {
            EXPECT_EQ(previous.Get(), nullptr) << "the clock before " << name << " lives on";
        }
        previous = clock;
    };
    expectInstalled(ProtectedTimeHelpers::SetNewProtectedTime<Game::ServerProtectedTime>(),
                    "ServerProtectedTime");
    // Taken now because the next installation destroys the clock through which the host is
    // reached.
    engine::Ref<engine::GameObject> firstHost = &previous->gameObject();
    expectInstalled(ProtectedTimeHelpers::SetNewProtectedTime<Game::TimeTravelerTime>(), "TimeTravelerTime");
    EXPECT_FALSE(firstHost) << "the old clock's object is destroyed, not just its component";
    expectInstalled(ProtectedTimeHelpers::SetNewProtectedTime<Game::NotProtectedTime>(), "NotProtectedTime");
    // A frame has to pass before the last check: announcements of device clocks come at the end of
    // a frame, so an empty record before it would prove little.
    engine.Frames(1);
    EXPECT_EQ(engine::GameObject::Find("ServerProtectedTime"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("TimeTravelerTime"), nullptr);
    EXPECT_NE(engine::GameObject::Find("NotProtectedTime"), nullptr);
    EXPECT_TRUE(announced.empty()) << "installing alone announces nothing";
}

TEST_F(ProtectedTimeTest, DisableInstallsTheDeviceClockAndAnnouncesItAtOnce) {
    auto* server = ProtectedTimeHelpers::SetNewProtectedTime<Game::ServerProtectedTime>();
    engine::Ref<Game::ProtectedTime> old = server;
    Game::ProtectedTime* clock = ProtectedTimeHelpers::Disable();
    ASSERT_NE(dynamic_cast<Game::NotProtectedTime*>(clock), nullptr);
    EXPECT_EQ(Game::Services::Get<Game::ProtectedTime>(), clock);
    EXPECT_FALSE(old);
    // No frame has run since Disable, so the announcement was made inside the call, unlike the
    // deferred one of SynchroniseTime.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].Get(), clock);
}

struct SkipCase {
    int64_t clockAheadMs;  // the clock minus the device clock
    bool detected;
};

// Adds the case parameter to the clock fixture, so every edge runs as its own test with a new
// engine and bus.
class TimeSkipRule : public ProtectedTimeTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(TimeSkipRule, MoreThanTenSecondsEitherWayIsASkip) {
    auto* clock = ProtectedTimeHelpers::SetNewProtectedTime<Game::TimeTravelerTime>();
    clock->SetCurrentTime(ProtectedTimeHelpers::ToDateTime(DeviceMs() + GetParam().clockAheadMs));
    // The skip is the device time minus the clock's, hence the minus sign. A clock ahead by 10,001
    // ms gives a skip of -10,001 ms and 10.001 seconds, since the seconds drop the sign, and
    // counts as detected; exactly 10,000 ms does not.
    EXPECT_EQ(ProtectedTimeExtensions::TimeSkip(*clock), TimeSpan(-GetParam().clockAheadMs));
    EXPECT_DOUBLE_EQ(ProtectedTimeExtensions::TimeSkipSeconds(*clock),
                     static_cast<double>(std::llabs(GetParam().clockAheadMs)) / 1000.0);
    EXPECT_EQ(ProtectedTimeExtensions::IsTimeSkipDetected(*clock), GetParam().detected);
}

INSTANTIATE_TEST_SUITE_P(Edges, TimeSkipRule,
                         ::testing::Values(SkipCase{0, false}, SkipCase{10'000, false},
                                           SkipCase{10'001, true}, SkipCase{-10'000, false},
                                           SkipCase{-10'001, true}, SkipCase{86'400'000, true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sign is spelled out: -10,001 becomes "behind_10001ms".
                             const int64_t ahead = info.param.clockAheadMs;
                             if (ahead == 0) return std::string("even");
                             return (ahead > 0 ? "ahead_" : "behind_") + std::to_string(std::llabs(ahead)) +
                                    "ms";
                         });

TEST(ProtectedTimeConversions, MillisecondsSinceTheEpochBothWays) {
    using namespace std::chrono;
    EXPECT_EQ(ProtectedTimeHelpers::ToDateTime(0), UtcTime{});
    const UtcTime newYear = sys_days{2026y / January / 1};
    EXPECT_EQ(ProtectedTimeHelpers::ToDateTime(1'767'225'600'000), newYear);
    EXPECT_EQ(ProtectedTimeHelpers::ToMs(newYear + 1ms), 1'767'225'600'001);
    // Finer time points are truncated toward zero, on both sides of the epoch.
    EXPECT_EQ(ProtectedTimeHelpers::ToMs(sys_time<microseconds>(1999us)), 1);
    // Truncation gives -1 here, where rounding down would give -2.
    EXPECT_EQ(ProtectedTimeHelpers::ToMs(sys_time<microseconds>(-1999us)), -1);
    EXPECT_EQ(ProtectedTimeHelpers::ToMs(ProtectedTimeHelpers::ToDateTime(-42)), -42);
}

TEST_F(ProtectedTimeTest, ServerClockBeforeAwakeReportsItAndUsesTheDeviceTime) {
    engine::GameObject* host = engine::GameObject::Create("Sleeping");
    // Deactivated before the component is added, so the clock's Awake can't run yet and it has no
    // sync point.
    host->SetActive(false);
    auto* clock = host->AddComponent<Game::ServerProtectedTime>();
    engine::LogCapture log;
    EXPECT_EQ(ProtectedTimeHelpers::ToMs(clock->UtcNow()), DeviceMs());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Protected time was not properly initialised!"), 1);
    EXPECT_FALSE(clock->isProtected());

    clock->SynchroniseTime();
    EXPECT_FALSE(clock->isRequesting()) << "an inactive clock can't run its request";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "inactive or disabled"), 1);

    // Drops the two expected messages, so the final check covers only what happens from activation
    // on.
    log.Clear();
    host->SetActive(true);
    // Activating the host wakes the clock, which takes its first sync point from the device time.
    ASSERT_TRUE(clock->syncPoint().has_value());
    EXPECT_EQ(ProtectedTimeHelpers::ToMs(clock->UtcNow()), DeviceMs());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ProtectedTimeTest, FreshServerClockRunsOnTheDeviceTimeTakenAtCreation) {
    auto* clock = ProtectedTimeHelpers::SetNewProtectedTime<Game::ServerProtectedTime>();
    // The manual clock hasn't moved since the line above, so this is the exact moment of creation.
    const int64_t created = DeviceMs();
    ASSERT_TRUE(clock->syncPoint().has_value());
    EXPECT_FALSE(clock->syncPoint()->isServerTime);
    EXPECT_EQ(clock->syncPoint()->utcTimeMs, created);
    EXPECT_EQ(clock->syncPoint()->localSystemTimeMs, created);
    EXPECT_FALSE(clock->isProtected());
    EXPECT_FALSE(clock->IsReliable());

    engine.clock().Advance(3.0);
    // After 3 seconds of real time and a one-hour shift the device shows created + 3,603,000 ms,
    // but the clock must show only created + 3,000.
    engine.clock().ShiftUtc(3'600'000);
    EXPECT_EQ(ProtectedTimeHelpers::ToMs(clock->UtcNow()), created + 3000)
        << "real time, not the device clock";
    // Invalidating gives up the sync point's timekeeping, so the clock now jumps to the device
    // time, with the hour included.
    clock->InvalidateProtection();
    EXPECT_EQ(ProtectedTimeHelpers::ToMs(clock->UtcNow()), DeviceMs());
    EXPECT_FALSE(clock->isProtected());
}

TEST(TimeTypes, ClocksAreRegisteredByName) {
    testing_support::TestEngine engine;
    Game::RegisterTimeTypes();
    engine::GameObject* host = engine::GameObject::Create("Host");
    // The second argument is a null pointer that is never dereferenced; only its type matters, as
    // the target of the cast. The component is created through the registry by name, which shows
    // that the name leads to the right class.
    const auto expectType = [&](const char* name, auto* typed) {
        const engine::TypeInfo* type = engine::TypeRegistry::Find(name);
        ASSERT_NE(type, nullptr) << name;
        // Asserted because the next line calls it, and calling an empty factory would end the test
        // run.
        ASSERT_TRUE(type->addComponent) << name;
        engine::Component* added = type->addComponent(*host);
        EXPECT_NE(dynamic_cast<decltype(typed)>(added), nullptr) << name;
    };
    expectType("NotProtectedTime", static_cast<Game::NotProtectedTime*>(nullptr));
    expectType("TimeTravelerTime", static_cast<Game::TimeTravelerTime*>(nullptr));
    expectType("ServerProtectedTime", static_cast<Game::ServerProtectedTime*>(nullptr));
    const engine::TypeInfo* settings = engine::TypeRegistry::Find("ServerTimeSettings");
    ASSERT_NE(settings, nullptr);
    // The settings are data, so their registration has to offer a way to create an asset instead
    // of a component.
    EXPECT_TRUE(settings->createAsset);
}

}  // namespace
