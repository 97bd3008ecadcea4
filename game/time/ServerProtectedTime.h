#pragma once
// A clock that resists changes of the device clock: it takes the UTC time from the configuration
// server once ("/time_offset", whole seconds as plain text) and advances it with the engine's
// real-time counter, which the player cannot set. Until a synchronisation succeeds it runs on the
// device clock.
//
// The server's base URL is a setting: SetServerUrl, else content/resources/ServerTimeSettings.json.
// It must be https (plain http only for 127.0.0.1 and localhost).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/time/ProtectedTime.h"

namespace Game {

class ServerProtectedTime : public ProtectedTime {
public:
    static constexpr const char* kClassName = "ServerProtectedTime";
    // Answers that took longer (steady time from sending to handling) are discarded and asked again.
    static constexpr int64_t kSlowAnswerMs = 10000;
    static constexpr int kMaxAttempts = 10;
    static constexpr int64_t kReliableSpanMs = 3600000;
    static constexpr int64_t kReliableDriftMs = 60000;
    // The answer is a decimal number; anything longer is refused unread.
    static constexpr size_t kMaxBodyBytes = 64;
    static constexpr float kDefaultTimeoutSeconds = 10.0f;
    // 9999-12-31 23:59:59 UTC: later answers are not plausible, and the millisecond arithmetic
    // stays far from overflowing.
    static constexpr int64_t kMaxServerSeconds = 253402300799;

    // A reference point: the UTC time at a moment of the real-time counter. Replaced as a whole.
    struct SyncPoint {
        int64_t utcTimeMs = 0;          // milliseconds since the epoch at the reference point
        int64_t steadyTimeMs = 0;       // the real-time counter at the reference point
        bool isServerTime = false;      // utcTimeMs came from the server
        int64_t localSystemTimeMs = 0;  // the device's UTC clock at the reference point
    };

    UtcTime UtcNow() const override;
    // True when the sync point came from the server.
    bool isProtected() const override;
    // Replaces the sync point by one taken from the device clock.
    void InvalidateProtection() override;
    // Asks the server for the time unless a request is running.
    void SynchroniseTime() override;

    // Protected, synchronised at most an hour of real time ago, and the device clock has moved
    // with real time since (within a minute).
    bool IsReliable() const;

    bool isRequesting() const { return m_requesting; }
    // Empty until the component has awoken.
    const std::optional<SyncPoint>& syncPoint() const { return m_syncPoint; }

    // Base URL of the configuration server; empty falls back to the configuration asset.
    static void SetServerUrl(std::string url);
    static const std::string& serverUrl();
    // Limit for connecting and for each wait for data; 0 or less falls back to the asset, then
    // to kDefaultTimeoutSeconds.
    static void SetRequestTimeoutSeconds(float seconds);

    // The server's answer: whole seconds since the epoch, as decimal digits with nothing but
    // surrounding whitespace. Nothing for anything else, for 0 or less and beyond kMaxServerSeconds.
    static std::optional<int64_t> ParseServerSeconds(std::string_view body);
    // The real-time counter in whole milliseconds.
    static int64_t SteadyNowMs();

protected:
    void Awake() override;

private:
    struct RequestGuard;
    engine::Routine RequestRoutine();
    void FinishRequest();

    std::optional<SyncPoint> m_syncPoint;
    bool m_requesting = false;
};

}  // namespace Game
