/*
 * Runs a clock from one sync point, a pair of UTC time and real-time counter value, and reads the
 * current time as that UTC time plus the counter's advance since. The point is first taken from
 * the device clock and is replaced when a request to the time endpoint brings a usable answer. A
 * request runs as a routine: it resolves the endpoint, waits for the answer, may ask again after a
 * slow one, and ends by clearing the running flag and posting a change. URL and timeout set by
 * code are static, so all clocks share them.
 */
#include "game/time/ServerProtectedTime.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/WebRequests.h"
#include "engine/scene/ResourceCache.h"
#include "game/time/ServerTimeSettings.h"

namespace Game {

namespace {

std::string& ServerUrlSetting() {
    static std::string url;
    return url;
}

// 0 stands for "not set", so the asset or the default may supply the limit.
float& TimeoutSetting() {
    static float seconds = 0;
    return seconds;
}

int64_t DeviceUtcMs() {
    return engine::Engine::Get().clock().UtcMilliseconds();
}

struct Endpoint {
    std::string url;
    float timeoutSeconds = ServerProtectedTime::kDefaultTimeoutSeconds;
};

bool IsLoopbackHost(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost";
}

// The time endpoint from the settings; nothing (and the reason in the log) when unusable.
std::optional<Endpoint> ResolveEndpoint() {
    std::string base = ServerUrlSetting();
    float timeout = TimeoutSetting();
    // The asset is consulted only when code has set no URL, so its timeout counts only in that
    // case. A timeout above 0 set by code still wins over the asset's.
    if (base.empty()) {
        std::string whyNot;
        auto asset = engine::Engine::Get().resources().LoadAsset(ServerTimeSettings::kResourcePath, &whyNot);
        if (const auto* settings = dynamic_cast<const ServerTimeSettings*>(asset.get())) {
            base = settings->serverUrl();
            if (timeout <= 0) timeout = settings->timeoutSeconds();
        }
    }
    if (base.empty()) {
        engine::Log::Warning(
            "[Time] Server time not synchronised: no server URL is set (ServerProtectedTime::SetServerUrl or "
            "resource 'ServerTimeSettings')");
        return std::nullopt;
    }
    const std::string shown = engine::WebRequests::DisplayUrl(base);
    // The path is appended to the base as text, so after a '?' or '#' it would end up inside the
    // query or fragment instead of naming the endpoint.
    if (base.find_first_of("?#") != std::string::npos) {
        engine::Log::Error(
            "[Time] Server time not synchronised: the server URL may not hold a query or fragment: " + shown);
        return std::nullopt;
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string why;
    const auto parsed = engine::WebRequests::ParseUrl(base, &why);
    if (!parsed) {
        engine::Log::Error("[Time] Server time not synchronised: the server URL is not valid (" + why +
                           "): " + shown);
        return std::nullopt;
    }
    // The answer decides the player's clock, so it must come over an authenticated connection.
    if (!parsed->secure && !IsLoopbackHost(parsed->host)) {
        engine::Log::Error("[Time] Server time not synchronised: the server URL must use https: " + shown);
        return std::nullopt;
    }
    Endpoint endpoint;
    // Trailing slashes are gone by now, so a base ending in "/api//" gives
    // "/api/time_offset?version=..." with single slashes.
    endpoint.url = base + "/time_offset?" +
                   engine::WebRequests::BuildQuery({{"version", engine::Application::version()}});
    if (timeout > 0) endpoint.timeoutSeconds = timeout;
    return endpoint;
}

}  // namespace

// Finishes a synchronisation however its routine ends: stopped with its owner's disabling, or
// failed in between. A clock that is already destroyed is left alone.
struct ServerProtectedTime::RequestGuard {
    engine::Ref<ServerProtectedTime> owner;
    std::shared_ptr<engine::WebRequest> request;
    bool finished = false;

    // Without this a routine stopped halfway would leave m_requesting set, and SynchroniseTime
    // would return at its first check from then on. The request is aborted in either case; the
    // change is posted only if the routine did not get to do so itself.
    ~RequestGuard() {
        if (request) request->Abort();
        if (finished) return;
        if (ServerProtectedTime* clock = owner.Get()) clock->FinishRequest();
    }
};

void ServerProtectedTime::Awake() {
    m_requesting = false;
    InvalidateProtection();
}

// Example: a point with UTC 1700000000000 ms at counter 5000 reads 1700000003000 when the counter
// stands at 8000. Setting the device clock in between changes nothing. Before Awake there is no
// point, and the raw device time is returned with an error in the log.
UtcTime ServerProtectedTime::UtcNow() const {
    if (!m_syncPoint) {
        engine::Log::Error("Protected time was not properly initialised!");
        return DeviceUtcNow();
    }
    return UtcTime(TimeSpan(SteadyNowMs() + m_syncPoint->utcTimeMs - m_syncPoint->steadyTimeMs));
}

bool ServerProtectedTime::isProtected() const {
    return m_syncPoint && m_syncPoint->isServerTime;
}

// Both UTC fields get the same reading, so the clock continues from the device time of this moment
// and no longer counts as protected.
void ServerProtectedTime::InvalidateProtection() {
    const int64_t deviceNow = DeviceUtcMs();
    m_syncPoint = SyncPoint{deviceNow, SteadyNowMs(), false, deviceNow};
}

bool ServerProtectedTime::IsReliable() const {
    if (!isProtected()) return false;
    const int64_t elapsed = SteadyNowMs() - m_syncPoint->steadyTimeMs;
    if (elapsed < 0 || elapsed > kReliableSpanMs) return false;
    // Drift is the device clock's reading less what it should read had it moved with the counter.
    // With 600000 ms elapsed since a local time of 1000000, a reading of 1660000 is a drift of
    // 60000 and still passes; one millisecond more fails. The sign is dropped, so setting the
    // clock back counts as well.
    const int64_t drift = DeviceUtcMs() - (m_syncPoint->localSystemTimeMs + elapsed);
    return std::llabs(drift) <= kReliableDriftMs;
}

// A call that is turned away here posts no change, so a caller must not wait for one. The flag is
// raised before the routine starts, which keeps a second call from starting another.
void ServerProtectedTime::SynchroniseTime() {
    if (m_requesting) return;
    if (!isActiveAndEnabled()) {
        engine::Log::Warning("[Time] Server time can't be synchronised while '" + gameObject().name() +
                             "' is inactive or disabled");
        return;
    }
    m_requesting = true;
    StartRoutine(RequestRoutine());
}

engine::Routine ServerProtectedTime::RequestRoutine() {
    // Declared before anything that can fail or suspend, so every way out of the routine passes
    // through its destructor.
    RequestGuard guard{this, nullptr, false};
    const std::optional<Endpoint> endpoint = ResolveEndpoint();
    if (!endpoint) {
        // Announced at the end of the frame, as the other clocks do, so a listener that asks
        // again cannot recurse.
        co_await engine::EndOfFrame{};
    } else {
        engine::WebRequestOptions options;
        options.timeoutSeconds = endpoint->timeoutSeconds;
        options.maxBodyBytes = kMaxBodyBytes;
        // Counts the slow answers thrown away; at most kMaxAttempts requests are sent. A failed
        // request ends the loop at once and is not repeated.
        for (int attempt = 0;;) {
            const int64_t requestStart = SteadyNowMs();
            guard.request = engine::Engine::Get().web().Get(endpoint->url, options);
            // The guard lives in the routine's frame, so the captured reference stays valid while
            // the routine is suspended.
            co_await engine::WaitUntil{[&guard] { return guard.request->isDone(); }};
            // Refers into the request held by the guard, so it may not be used after the request
            // is reset.
            const engine::WebResult& result = guard.request->result();
            if (!result.succeeded()) {
                engine::Log::Error(
                    fmt::format("Server request error: [{}]: {}", result.status, result.error));
                break;
            }
            if (SteadyNowMs() - requestStart > kSlowAnswerMs) {
                guard.request.reset();
                if (++attempt < kMaxAttempts) continue;
                break;
            }
            // The reference is taken now, so the clock lags by the time the answer took.
            if (const std::optional<int64_t> seconds = ParseServerSeconds(result.body)) {
                // The server's seconds become milliseconds; kMaxServerSeconds keeps the product
                // within 64 bits. An answer that does not parse leaves the previous point in
                // force, and the change is still posted.
                m_syncPoint = SyncPoint{*seconds * 1000, SteadyNowMs(), true, DeviceUtcMs()};
                engine::Log::Info("Server time sync point has been set up.");
                engine::Engine::Get().preferences().Save();
            }
            break;
        }
    }
    guard.request.reset();
    // Set before the call, so the guard's destructor does not finish the same request a second
    // time.
    guard.finished = true;
    FinishRequest();
}

// The flag is cleared before the change is posted, so a listener may start the next
// synchronisation from its handler. The change tells of the end of a request, not of its success;
// isProtected tells where the time came from.
void ServerProtectedTime::FinishRequest() {
    m_requesting = false;
    PostChanged();
}

void ServerProtectedTime::SetServerUrl(std::string url) {
    ServerUrlSetting() = std::move(url);
}

// Gives only what code has set, so it is empty while the URL comes from the asset.
const std::string& ServerProtectedTime::serverUrl() {
    return ServerUrlSetting();
}

void ServerProtectedTime::SetRequestTimeoutSeconds(float seconds) {
    TimeoutSetting() = seconds;
}

// " 1700000000\n" gives 1700000000, while "-5", "17.5" and "12 34" are refused by the digit check.
std::optional<int64_t> ServerProtectedTime::ParseServerSeconds(std::string_view body) {
    constexpr std::string_view kSpace = " \t\r\n";
    const size_t first = body.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return std::nullopt;
    body = body.substr(first, body.find_last_not_of(kSpace) - first + 1);
    for (char c : body)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t seconds = 0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), seconds);
    // Digits alone can still exceed 64 bits, which from_chars reports as an error.
    if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
    if (seconds <= 0 || seconds > kMaxServerSeconds) return std::nullopt;
    return seconds;
}

// Fractions are cut off: 12.3456 s gives 12345.
int64_t ServerProtectedTime::SteadyNowMs() {
    return static_cast<int64_t>(engine::Engine::Get().realtimeSinceStartup() * 1000.0);
}

}  // namespace Game
