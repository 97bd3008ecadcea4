// The server clock against a time server on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/WebRequests.h"
#include "game/time/NotProtectedTime.h"
#include "game/time/ProtectedTimeHelpers.h"
#include "game/time/ServerProtectedTime.h"
#include "game/time/TimeTypes.h"
#include "tests/game/time/ClockTestSupport.h"

namespace {

using namespace std::chrono_literals;
using Game::ProtectedTimeHelpers;
using Game::ServerProtectedTime;

// Runs the server clock against a real HTTP server that lives on its own thread in the test
// process. The server numbers requests as they arrive, picks answers from a script and can hold
// them back, while the fixture runs zero-length frames so that the fake clock moves only when a
// test moves it. A test typically sets up the server, calls SynchroniseTime, runs frames until the
// clock stops requesting, and then checks the sync point, the log and the announcements. State
// shared by the test thread and the server's handlers sits behind one mutex, and one condition
// variable signals both arrivals and releases.
constexpr int64_t kServerSeconds = 1'800'000'000;  // 2027-01-15

// The defaults make a good answer, so Answer{} in a script means status 200 with kServerSeconds as
// the body.
struct Answer {
    int status = 200;
    std::string body = std::to_string(kServerSeconds);
};

// Answers "/time_offset" from a script (the last answer repeats). Each handler waits until the test
// releases its request, so a test can move the clock between sending and handling.
class TimeServer {
public:
    TimeServer() {
        // Runs on a thread of the HTTP server, so it reads and writes the shared members only
        // under the lock. The chosen answer is copied into a local, which lets the response be
        // filled after the lock is gone.
        m_server.Get("/time_offset", [this](const httplib::Request& request, httplib::Response& response) {
            Answer answer;
            {
                std::unique_lock lock(m_mutex);
                // Numbers start at 1. The count goes up before the wait, so received() and
                // WaitForRequests also see requests that are still held.
                const int number = ++m_received;
                m_versions.push_back(request.get_param_value("version"));
                m_changed.notify_all();
                // The deadline only keeps a broken test from hanging the server.
                m_changed.wait_for(lock, 30s, [&] { return m_released >= number; });
                // The number is clamped to the script's length: with two answers, request 1 takes
                // index 0, request 2 takes index 1, and request 3 gives min(3, 2) - 1 = 1 again.
                // An empty script leaves the default good answer.
                if (!m_script.empty())
                    answer = m_script[std::min(static_cast<size_t>(number), m_script.size()) - 1];
            }
            response.status = answer.status;
            response.set_content(answer.body, "text/plain");
        });
        // Binding comes before the thread starts, so the port is known when url() is first called.
        // listen_after_bind blocks until stop(), hence the thread; the loop below keeps the
        // constructor from returning before the server runs.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::yield();
    }
    // The order matters: a handler still waiting for its release would hold up the shutdown until
    // its deadline, so all are let go first. stop() then makes listen_after_bind return, and
    // without that join() would not end.
    ~TimeServer() {
        ReleaseAll();
        m_server.stop();
        m_thread.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    void Script(std::vector<Answer> answers) {
        std::lock_guard lock(m_mutex);
        m_script = std::move(answers);
    }
    void HoldAnswers() { SetReleased(0); }
    // upTo is the highest request number that may be answered, not a number of further requests:
    // Release(3) lets requests 1 to 3 go and holds the fourth.
    void Release(int upTo) { SetReleased(upTo); }
    void ReleaseAll() { SetReleased(INT_MAX); }
    int received() {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    std::vector<std::string> versions() {
        std::lock_guard lock(m_mutex);
        return m_versions;
    }
    // Blocks without running frames; the deadline is only a safety net.
    bool WaitForRequests(int count) {
        // count is the total since the server was made, not the requests still to come. Returns
        // false if the deadline passes first.
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 20s, [&] { return m_received >= count; });
    }

private:
    // The value changes under the mutex, so a handler cannot check the old value and then miss the
    // wake-up. notify_all is needed because several handlers, or the test itself, may wait on the
    // same variable.
    void SetReleased(int upTo) {
        std::lock_guard lock(m_mutex);
        m_released = upTo;
        m_changed.notify_all();
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Answer> m_script;
    std::vector<std::string> m_versions;
    int m_received = 0;
    // Highest request number that may be answered. The initial value means that nothing is held
    // unless a test calls HoldAnswers.
    int m_released = INT_MAX;
};

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed structure leaves the port at 0, which asks the system to pick a free one.
    // getsockname then writes the picked port back into the same structure, and the socket is
    // closed without ever listening.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The server is a member, so each test gets a fresh one with its own port, script and counters,
// already running when SetUp asks for its URL.
class ServerProtectedTimeTest : public clock_tests::ClockTest {
protected:
    void SetUp() override {
        ClockTest::SetUp();
        // The space and the parentheses are deliberate test data: the version travels as a query
        // parameter and must reach the server unchanged.
        engine::Application::MutableFacts().version = "1.4.0 (beta)";
        // The URL and the timeout are set on the class, not on one clock, so a test can still
        // change the URL after the clock below exists.
        ServerProtectedTime::SetServerUrl(server.url());
        ServerProtectedTime::SetRequestTimeoutSeconds(5.0f);
        clock = ProtectedTimeHelpers::SetNewProtectedTime<ServerProtectedTime>();
    }

    // Runs zero-length frames, so real time moves only where a test moves it. The frame and
    // wall-time limits only stop a broken test from hanging; they are never the assertion.
    bool RunFramesUntil(const std::function<bool()>& condition, int maxFrames = 20000) {
        // The condition is checked before each frame, so nothing runs if it already holds. The
        // check after the loop catches a condition that came true in the last frame.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (int frame = 0; frame < maxFrames && std::chrono::steady_clock::now() < deadline; ++frame) {
            if (condition()) return true;
            engine.Frames(1, 0.0f);
            // The server works on other threads in real time, and this short pause lets it get on
            // while the fake clock stands still.
            std::this_thread::sleep_for(200us);
        }
        return condition();
    }
    // True means only that the request has ended, not that it worked; tests check isProtected()
    // for that.
    bool RunUntilSynchronised() {
        return RunFramesUntil([&] { return !clock->isRequesting(); });
    }
    // Synchronises against a good answer at real time 0.
    void SyncAtStart() {
        // A failed ASSERT here returns from this helper only, which is also why it returns void.
        // Zero-length frames keep the steady counter at 0, so later tests can count real time from
        // the sync.
        clock->SynchroniseTime();
        ASSERT_TRUE(RunUntilSynchronised());
        ASSERT_TRUE(clock->isProtected());
        ASSERT_EQ(clock->syncPoint()->steadyTimeMs, 0);
    }

    TimeServer server;
    // Not owned by the fixture. Installing another protected time destroys this clock, and the
    // pointer must not be used after that.
    ServerProtectedTime* clock = nullptr;
};

TEST_F(ServerProtectedTimeTest, GoodAnswerSetsAServerSyncPointThatFollowsRealTime) {
    engine->preferences().SetString("pending", "kept");
    engine::LogCapture log;
    // Read before the request starts. No time passes during the synchronisation, so the sync point
    // must hold exactly this value.
    const int64_t deviceAtSync = DeviceMs();
    clock->SynchroniseTime();
    EXPECT_TRUE(clock->isRequesting());
    ASSERT_TRUE(RunUntilSynchronised());

    EXPECT_EQ(server.versions(), std::vector<std::string>{"1.4.0 (beta)"});
    ASSERT_TRUE(clock->syncPoint().has_value());
    const ServerProtectedTime::SyncPoint sync = *clock->syncPoint();
    EXPECT_TRUE(sync.isServerTime);
    EXPECT_EQ(sync.utcTimeMs, kServerSeconds * 1000);
    EXPECT_EQ(sync.localSystemTimeMs, deviceAtSync);
    EXPECT_TRUE(clock->isProtected());
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Server time sync point has been set up."), 1);
    EXPECT_EQ(announced.size(), 1u);
    EXPECT_EQ(AnnouncementsOf(clock), 1);
    // The preference store was flushed: a second reader sees the pending value.
    EXPECT_EQ(engine::Preferences(engine->preferences().path()).GetString("pending"), "kept");

    EXPECT_EQ(ProtectedTimeHelpers::ToMs(clock->UtcNow()), kServerSeconds * 1000);
    // One day back on the device clock, then 5 seconds of real time: only the 5 seconds may show.
    // The jump of a week ahead further down must change nothing either.
    engine.clock().ShiftUtc(-86'400'000);
    engine.clock().Advance(5.0);
    EXPECT_EQ(ProtectedTimeHelpers::ToMs(clock->UtcNow()), kServerSeconds * 1000 + 5000);
    engine.clock().ShiftUtc(7 * 86'400'000);
    EXPECT_EQ(ProtectedTimeHelpers::ToMs(clock->UtcNow()), kServerSeconds * 1000 + 5000);
}

// name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct RejectedBody {
    const char* name;
    const char* body;
};

class RejectedAnswer : public ServerProtectedTimeTest, public ::testing::WithParamInterface<RejectedBody> {};

TEST_P(RejectedAnswer, ChangesNothingAndLogsNothing) {
    server.Script({Answer{200, GetParam().body}});
    // The clock has a sync point even before the server has answered. It is copied here because a
    // rejected body must leave it as it was.
    const ServerProtectedTime::SyncPoint before = *clock->syncPoint();
    engine::LogCapture log;
    clock->SynchroniseTime();
    ASSERT_TRUE(RunUntilSynchronised());
    // A single request shows that a rejected body is not asked for again, unlike an answer that
    // came too slowly.
    EXPECT_EQ(server.received(), 1);
    EXPECT_FALSE(clock->isProtected());
    EXPECT_EQ(clock->syncPoint()->utcTimeMs, before.utcTimeMs);
    EXPECT_EQ(clock->syncPoint()->steadyTimeMs, before.steadyTimeMs);
    for (const engine::LogLine& line : log.Lines()) ADD_FAILURE() << "logged: " << line.text;
    EXPECT_EQ(AnnouncementsOf(clock), 1);
}

// The bodies fail at different steps. The 20-digit number does not fit int64 at all, while
// 9223372036854776 fits as seconds but times 1000 passes the int64 maximum by 193. The last one is
// one second above 253402300799, which the ServerSeconds test accepts.
INSTANTIATE_TEST_SUITE_P(
    Bodies, RejectedAnswer,
    ::testing::Values(RejectedBody{"zero", "0"}, RejectedBody{"negative", "-5"},
                      RejectedBody{"letters", "abc"}, RejectedBody{"trailing_letters", "123abc"},
                      RejectedBody{"empty", ""}, RejectedBody{"spaces_only", "  "},
                      RejectedBody{"plus_sign", "+5"}, RejectedBody{"two_numbers", "12 34"},
                      RejectedBody{"hexadecimal", "0x10"}, RejectedBody{"exponent", "1e9"},
                      RejectedBody{"fraction", "1800000000.5"},
                      RejectedBody{"too_many_digits", "99999999999999999999"},
                      // x1000 overflows int64; then the first second after 9999
                      RejectedBody{"milliseconds_overflow", "9223372036854776"},
                      RejectedBody{"after_year_9999", "253402300800"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerSeconds, DigitsWithSurroundingWhitespaceAreAccepted) {
    struct Case {
        const char* body;
        int64_t seconds;
    };
    // Leading zeros do not mean octal: 0042 is 42. The last case is the largest value accepted,
    // the final second of the year 9999.
    for (const Case& c : {Case{"1800000000", 1'800'000'000}, Case{" \t1800000000\r\n", 1'800'000'000},
                          Case{"1", 1}, Case{"0042", 42}, Case{"253402300799", 253'402'300'799}}) {
        EXPECT_EQ(ServerProtectedTime::ParseServerSeconds(c.body), c.seconds) << '"' << c.body << '"';
    }
}

TEST_F(ServerProtectedTimeTest, HttpErrorIsLoggedKeepsTheOldSyncPointAndStillAnnounces) {
    // The first answer is for SyncAtStart, the second for the synchronisation under test.
    server.Script({Answer{}, Answer{500, "boom"}});
    SyncAtStart();
    const int64_t syncedUtc = clock->syncPoint()->utcTimeMs;
    // Drops the announcement of the first synchronisation, so the count at the end covers only the
    // failed one.
    announced.clear();

    engine::LogCapture log;
    clock->SynchroniseTime();
    ASSERT_TRUE(RunUntilSynchronised());
    EXPECT_EQ(server.received(), 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Server request error: [500]: "), 1);
    EXPECT_EQ(log.Count("boom"), 0) << "the error body is not logged";
    EXPECT_TRUE(clock->isProtected());
    EXPECT_EQ(clock->syncPoint()->utcTimeMs, syncedUtc);
    EXPECT_EQ(AnnouncementsOf(clock), 1);
}

TEST_F(ServerProtectedTimeTest, NetworkErrorAndOversizedAnswerAreRequestErrors) {
    // The status is 200 and the body is all digits, so only its size makes it fail. It counts as a
    // request error and is logged, while a short body that cannot be parsed is dropped silently.
    server.Script({Answer{200, std::string(1000, '1')}});
    engine::LogCapture log;
    clock->SynchroniseTime();
    ASSERT_TRUE(RunUntilSynchronised());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Server request error: [200]: "), 1) << "oversized body";

    // No connection means no HTTP status, so the logged code is 0.
    ServerProtectedTime::SetServerUrl("http://127.0.0.1:" + std::to_string(ClosedPort()));
    clock->SynchroniseTime();
    ASSERT_TRUE(RunUntilSynchronised());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Server request error: [0]: "), 1) << "nothing listening";
    EXPECT_FALSE(clock->isProtected());
    EXPECT_EQ(AnnouncementsOf(clock), 2);
}

// answerSeconds is the fake time between sending and answering the first request.
struct SlowCase {
    double answerSeconds;
    int expectedRequests;
};

class AnswerDelay : public ServerProtectedTimeTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(AnswerDelay, AnswersSlowerThanTenSecondsAreAskedAgain) {
    server.HoldAnswers();
    clock->SynchroniseTime();
    // The request must have reached the server before the clock moves, otherwise the delay would
    // not fall between sending and answering.
    ASSERT_TRUE(server.WaitForRequests(1));
    engine.clock().Advance(GetParam().answerSeconds);
    // Releases a possible second request too. The clock stands still from here on, so that one
    // counts as instant and is accepted.
    server.ReleaseAll();
    ASSERT_TRUE(RunUntilSynchronised());
    EXPECT_EQ(server.received(), GetParam().expectedRequests);
    EXPECT_TRUE(clock->isProtected());
    EXPECT_EQ(clock->syncPoint()->utcTimeMs, kServerSeconds * 1000);
    EXPECT_EQ(AnnouncementsOf(clock), 1);
}

// Ten seconds exactly is still accepted, so the limit is inclusive; 10.5 is over it and costs a
// second request.
INSTANTIATE_TEST_SUITE_P(Edges, AnswerDelay, ::testing::Values(SlowCase{10.0, 1}, SlowCase{10.5, 2}),
                         [](const auto& info) {
                             // Counted in tenths because a test name may not hold a dot: 10.5
                             // becomes answer_after_105_tenths.
                             return "answer_after_" +
                                    std::to_string(static_cast<int>(info.param.answerSeconds * 10)) +
                                    "_tenths";
                         });

TEST_F(ServerProtectedTimeTest, TenSlowAnswersEndWithoutASyncPoint) {
    server.HoldAnswers();
    engine::LogCapture log;
    clock->SynchroniseTime();
    // The bound of 20 is twice the expected number of requests, so a clock that kept asking would
    // fail the checks below instead of looping on.
    for (int request = 1; clock->isRequesting() && request <= 20; ++request) {
        ASSERT_TRUE(server.WaitForRequests(request)) << "request " << request;
        engine.clock().Advance(10.5);
        // Lets only this request go. The next one is held until the clock has moved again, which
        // makes every answer slow.
        server.Release(request);
        // Either the next request arrives or the clock gives up; after the tenth answer only the
        // second can happen.
        ASSERT_TRUE(RunFramesUntil([&] { return server.received() > request || !clock->isRequesting(); }));
    }
    EXPECT_FALSE(clock->isRequesting());
    EXPECT_EQ(server.received(), 10);
    EXPECT_FALSE(clock->isProtected());
    EXPECT_FALSE(clock->syncPoint()->isServerTime);
    EXPECT_EQ(AnnouncementsOf(clock), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ServerProtectedTimeTest, SecondCallWhileRequestingSendsNothing) {
    clock->SynchroniseTime();
    // The first request is still open, so this call must add neither a request nor an
    // announcement.
    clock->SynchroniseTime();
    ASSERT_TRUE(RunUntilSynchronised());
    EXPECT_EQ(server.received(), 1);
    EXPECT_EQ(AnnouncementsOf(clock), 1);

    // Once finished, a new synchronisation may start.
    clock->SynchroniseTime();
    ASSERT_TRUE(RunUntilSynchronised());
    EXPECT_EQ(server.received(), 2);
    EXPECT_EQ(AnnouncementsOf(clock), 2);
}

struct ReliabilityCase {
    const char* name;
    double realSeconds;     // real time after the sync
    int64_t deviceShiftMs;  // the player moving the device clock
    bool reliable;
};

class Reliability : public ServerProtectedTimeTest, public ::testing::WithParamInterface<ReliabilityCase> {};

TEST_P(Reliability, NeedsARecentSyncAndADeviceClockThatMovedWithRealTime) {
    SyncAtStart();
    engine.clock().Advance(GetParam().realSeconds);
    engine.clock().ShiftUtc(GetParam().deviceShiftMs);
    EXPECT_EQ(clock->IsReliable(), GetParam().reliable);
    // Holds for all cases: even a sync that was reliable a moment ago no longer counts once
    // protection is withdrawn.
    clock->InvalidateProtection();
    EXPECT_FALSE(clock->IsReliable());
}

// Both limits are inclusive: 3,600,000 ms since the sync passes and 3,600,001 ms fails; a device
// clock 60,000 ms ahead of real time passes and one 60,001 ms behind fails. Advance moves the
// device clock too, so the shift alone is the difference.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reliability,
    ::testing::Values(ReliabilityCase{"right_after_sync", 0.0, 0, true},
                      ReliabilityCase{"one_hour", 3600.0, 0, true},
                      // The counter is read in whole milliseconds: half a millisecond more reads as 1 ms.
                      ReliabilityCase{"one_hour_and_one_ms", 3600.0015, 0, false},
                      ReliabilityCase{"device_two_minutes_ahead", 0.0, 120'000, false},
                      ReliabilityCase{"device_two_minutes_back", 30.0, -120'000, false},
                      ReliabilityCase{"device_one_minute_ahead", 0.0, 60'000, true},
                      ReliabilityCase{"device_a_minute_and_a_ms_back", 0.0, -60'001, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerProtectedTimeTest, DisablingTheClockStopsTheRequestAndAnnouncesTheEnd) {
    server.HoldAnswers();
    clock->SynchroniseTime();
    ASSERT_TRUE(server.WaitForRequests(1));
    ASSERT_EQ(engine->web().inFlightCount(), 1u);
    // The checks below run without a frame in between, so the abort and the announcement must
    // happen inside this call.
    clock->SetEnabled(false);
    EXPECT_FALSE(clock->isRequesting());
    EXPECT_EQ(engine->web().inFlightCount(), 0u) << "the request is aborted";
    EXPECT_EQ(AnnouncementsOf(clock), 1);
    // The held answer goes out after the abort; the frames that follow show that it no longer sets
    // a sync point.
    server.ReleaseAll();
    engine.Frames(3, 0.0f);
    EXPECT_FALSE(clock->isProtected());
}

TEST_F(ServerProtectedTimeTest, ReplacingTheClockStopsItsRequest) {
    server.HoldAnswers();
    clock->SynchroniseTime();
    ASSERT_TRUE(server.WaitForRequests(1));
    // A Ref turns empty when its object is destroyed, so it can be tested after the swap, when the
    // plain clock pointer can no longer be used.
    engine::Ref<ServerProtectedTime> old = clock;
    auto* next = ProtectedTimeHelpers::SetNewProtectedTime<Game::NotProtectedTime>();
    engine.Frames(1, 0.0f);
    EXPECT_FALSE(old);
    EXPECT_EQ(engine->web().inFlightCount(), 0u) << "the old clock's request is aborted";
    server.ReleaseAll();
    engine.Frames(3, 0.0f);
    EXPECT_TRUE(announced.empty()) << "a destroyed clock announces nothing";
    EXPECT_EQ(Game::Services::Get<Game::ProtectedTime>(), next);
}

TEST_F(ServerProtectedTimeTest, ServerUrlComesFromTheConfigurationAsset) {
    Game::RegisterTimeTypes();
    ServerProtectedTime::SetServerUrl("");
    // The server handles only "/time_offset", so the URL and the path must be joined without a
    // double slash for the request to be counted.
    content.Write("resources/ServerTimeSettings.json",
                  R"({"type": "ServerTimeSettings", "fields": {"m_serverUrl": ")" + server.url() +
                      R"(/", "m_timeoutSeconds": 5}})");
    clock->SynchroniseTime();
    ASSERT_TRUE(RunUntilSynchronised());
    EXPECT_EQ(server.received(), 1) << "a trailing slash is fine";
    EXPECT_TRUE(clock->isProtected());
}

// logged is a part of the expected message, not the whole text.
struct UnusableUrl {
    const char* name;
    const char* url;
    const char* logged;
};

class UnusableServerUrl : public ServerProtectedTimeTest,
                          public ::testing::WithParamInterface<UnusableUrl> {};

TEST_P(UnusableServerUrl, FinishesAtTheEndOfTheFrameWithoutARequest) {
    ServerProtectedTime::SetServerUrl(GetParam().url);
    engine::LogCapture log;
    clock->SynchroniseTime();
    EXPECT_EQ(log.Count(GetParam().logged), 1) << GetParam().url;
    // The first call has logged its error but ends only with the frame. Until then the clock
    // counts as busy, so this call returns without logging again.
    clock->SynchroniseTime();
    EXPECT_EQ(log.Count(GetParam().logged), 1) << "still finishing the first call";
    EXPECT_TRUE(announced.empty());
    engine.Frames(1, 0.0f);
    EXPECT_FALSE(clock->isRequesting());
    EXPECT_EQ(AnnouncementsOf(clock), 1);
    EXPECT_EQ(engine->web().inFlightCount(), 0u);
    EXPECT_EQ(server.received(), 0);
    EXPECT_FALSE(clock->isProtected());
}

// Plain http is refused here although the fixture's own URL uses it, so the rule makes an
// exception for 127.0.0.1. None of these cases gets as far as sending a request.
INSTANTIATE_TEST_SUITE_P(
    Settings, UnusableServerUrl,
    ::testing::Values(
        UnusableUrl{"none", "", "no server URL is set"},
        UnusableUrl{"plain_http", "http://time.example.com", "must use https"},
        UnusableUrl{"query", "https://time.example.com/api?key=1", "may not hold a query or fragment"},
        UnusableUrl{"fragment", "https://time.example.com/#x", "may not hold a query or fragment"},
        UnusableUrl{"other_scheme", "ftp://time.example.com", "is not valid"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
