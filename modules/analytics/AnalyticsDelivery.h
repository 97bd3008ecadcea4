#pragma once
// Sends an outbox to its service over the engine's web requests, one request at a time, in
// batches. An entry leaves the outbox only on an answer that settles it:
//   2xx         accepted (a body that is not what the service sends is logged, the status counts);
//   408, 429,   not now: the same entries are sent again after a pause that grows from 2 s to five
//   5xx, 3xx,   minutes (a Retry-After the server sends is honoured up to an hour);
//   no answer,
//   time-out
//   413         too large: the batch is halved and tried again; a single event is refused;
//   other 4xx   refused for good: the batch is dropped with an error line.
// Nothing of a request's keys, tokens or body reaches the log.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/WebRequest.h"
#include "modules/analytics/AnalyticsOutbox.h"

namespace Brisk::Analytics {

struct AnalyticsRequest {
    std::string url;  // may carry a secret in its query: never logged (the engine shows no queries)
    std::string body;
    std::string contentType;
    engine::WebHeaders headers;
};

class AnalyticsDelivery {
public:
    using Batch = std::vector<const AnalyticsOutbox::Entry*>;
    // The request for a batch; nothing when the stored entries cannot make one (they are dropped).
    using BuildRequest = std::function<std::optional<AnalyticsRequest>(const Batch& batch)>;
    // Runs for every accepted answer (to read what the service said).
    using OnAccepted = std::function<void(const engine::WebResult& result, size_t events)>;

    static constexpr double kFirstRetrySeconds = 2.0;
    static constexpr double kMaxRetrySeconds = 300.0;
    static constexpr double kMaxRetryAfterSeconds = 3600.0;
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;

    AnalyticsDelivery(AnalyticsOutbox& outbox, size_t maxBatch, float timeoutSeconds, BuildRequest build,
                      OnAccepted onAccepted = {});
    ~AnalyticsDelivery();
    AnalyticsDelivery(const AnalyticsDelivery&) = delete;
    AnalyticsDelivery& operator=(const AnalyticsDelivery&) = delete;

    // Once per frame: starts the next request when idle, something waits and no pause is running.
    void Update();
    // Starts at once when idle and not pausing after a failure (pause and quit ask for this).
    void SendNow() { Update(); }

    bool busy() const { return m_inFlight != nullptr; }
    int failuresInARow() const { return m_failuresInARow; }
    // Real time before which no request starts (0 when none is due).
    double nextAttemptTime() const { return m_nextAttempt; }
    size_t batchLimit() const { return m_batchLimit; }

    // The pause after this many failures in a row.
    static double RetryDelaySeconds(int failuresInARow);

private:
    void OnAnswer(const engine::WebResult& result, const std::vector<std::string>& ids);
    void Retry(const engine::WebResult& result, size_t events);

    AnalyticsOutbox& m_outbox;
    size_t m_maxBatch;
    size_t m_batchLimit;
    float m_timeoutSeconds;
    BuildRequest m_build;
    OnAccepted m_onAccepted;
    std::shared_ptr<engine::WebRequest> m_inFlight;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    double m_nextAttempt = 0;
    int m_failuresInARow = 0;
};

}  // namespace Brisk::Analytics
