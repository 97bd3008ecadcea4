/*
 * Drives an outbox through at most one web request at a time. Update takes entries from the front,
 * lets the build callback turn them into a request and posts it. OnAnswer then removes those
 * entries, shrinks the batch limit or hands over to Retry, which sets the earliest time of the
 * next attempt. Between post and answer the entries are known by id, so the outbox may change
 * meanwhile.
 */
#include "modules/analytics/AnalyticsDelivery.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/platform/WebRequests.h"
#include "modules/analytics/AnalyticsDebug.h"

namespace Brisk::Analytics {
namespace {

double Now() {
    return engine::Engine::Get().realtimeSinceStartup();
}

// Whole seconds of a Retry-After header; dates and junk are ignored.
std::optional<double> RetryAfterSeconds(const engine::WebResult& result) {
    const std::string_view text = result.header("Retry-After");
    // At most nine characters, because 999999999 still fits an int; an HTTP date is longer than
    // that.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int seconds = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be a number: "120" gives 120, while "120s" stops at the s and is
    // ignored.
    if (status != std::errc() || end != text.data() + text.size() || seconds < 0) return std::nullopt;
    return static_cast<double>(seconds);
}

std::string Events(size_t count) {
    return count == 1 ? "1 event" : fmt::format("{} events", count);
}

std::string Answer(const engine::WebResult& result) {
    if (result.status > 0) return fmt::format("HTTP {}", result.status);
    return std::string(engine::ToString(result.kind)) + (result.error.empty() ? "" : ": " + result.error);
}

}  // namespace

// A maxBatch of 0 becomes 1, since a batch of none could not move the outbox on. The outbox is
// held by reference and must outlive this object.
AnalyticsDelivery::AnalyticsDelivery(AnalyticsOutbox& outbox, size_t maxBatch, float timeoutSeconds,
                                     BuildRequest build, OnAccepted onAccepted)
    : m_outbox(outbox),
      m_maxBatch(std::max<size_t>(1, maxBatch)),
      m_batchLimit(m_maxBatch),
      m_timeoutSeconds(timeoutSeconds),
      m_build(std::move(build)),
      m_onAccepted(std::move(onAccepted)) {}

// The shared flag is cleared before Abort, so a callback that runs during or after it sees false
// and leaves the dying object alone.
AnalyticsDelivery::~AnalyticsDelivery() {
    *m_alive = false;
    // What was in flight stays in the outbox and goes with the next start.
    if (m_inFlight) m_inFlight->Abort();
}

// Doubles from the first pause: 1 failure gives 2 s, 2 give 4 s, 8 give 256 s, and the ninth would
// be 512 s but is capped at 300 s. The exponent stops at 20, which keeps the power small however
// long the run.
double AnalyticsDelivery::RetryDelaySeconds(int failuresInARow) {
    if (failuresInARow <= 0) return 0;
    const double delay = kFirstRetrySeconds * std::pow(2.0, std::min(failuresInARow - 1, 20));
    return std::min(delay, kMaxRetrySeconds);
}

void AnalyticsDelivery::Update() {
    if (m_inFlight || m_outbox.empty() || !engine::Engine::Exists()) return;
    if (m_nextAttempt > 0 && Now() < m_nextAttempt) return;
    Batch batch;
    const size_t count = std::min(m_batchLimit, m_outbox.size());
    batch.reserve(count);
    std::vector<std::string> ids;
    ids.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        batch.push_back(&m_outbox.entries()[i]);
        ids.push_back(m_outbox.entries()[i].id);
    }
    std::optional<AnalyticsRequest> request = m_build(batch);
    if (!request) {
        // Stored in a form no request can carry (edited or damaged data): waiting would block the rest.
        AnalyticsDebug::LogError(fmt::format("{}: {} could not be sent as stored; dropped",
                                             m_outbox.serviceName(), Events(ids.size())));
        m_outbox.Remove(ids);
        return;
    }
    engine::WebRequestOptions options;
    options.timeoutSeconds = m_timeoutSeconds;
    options.headers = std::move(request->headers);
    options.maxBodyBytes = kMaxAnswerBytes;
    // The callback keeps its own copy of the alive flag and the ids, not the entry pointers in the
    // batch, which may no longer hold once the outbox changes.
    m_inFlight = engine::Engine::Get().web().Post(
        std::move(request->url), std::move(request->body), std::move(request->contentType),
        std::move(options), [this, alive = m_alive, ids = std::move(ids)](const engine::WebResult& result) {
            if (*alive) OnAnswer(result, ids);
        });
}

void AnalyticsDelivery::OnAnswer(const engine::WebResult& result, const std::vector<std::string>& ids) {
    // Released first, so that busy() is already false for everything below, the accepted callback
    // included.
    m_inFlight.reset();
    const std::string& service = m_outbox.serviceName();
    const bool accepted = result.status >= 200 && result.status < 300 &&
                          (result.succeeded() || result.kind == engine::WebErrorKind::BodyTooLarge);
    if (accepted) {
        if (result.kind == engine::WebErrorKind::BodyTooLarge)
            AnalyticsDebug::LogWarning(
                fmt::format("{}: accepted {} with an answer too large to read", service, Events(ids.size())));
        m_outbox.Remove(ids);
        m_failuresInARow = 0;
        m_nextAttempt = 0;
        if (m_onAccepted) m_onAccepted(result, ids.size());
        return;
    }
    if (result.kind == engine::WebErrorKind::Aborted) return;  // shutting down: kept for the next start
    const int status = result.status;
    if (status == 413 && ids.size() > 1) {
        // Halves what was sent rather than the old limit: 5 events lead to 2, then to 1. The limit
        // is not raised again, and no new pause is set, so the next Update may try at once.
        m_batchLimit = std::max<size_t>(1, ids.size() / 2);
        AnalyticsDebug::LogWarning(fmt::format("{}: a batch of {} was too large; sending {} at a time",
                                               service, Events(ids.size()), m_batchLimit));
        return;
    }
    // 408 and 429 are left out because they only ask for patience; they go to Retry with the 5xx
    // answers.
    const bool refused = (status >= 400 && status < 500 && status != 408 && status != 429) ||
                         result.kind == engine::WebErrorKind::InvalidRequest;
    if (refused && result.kind != engine::WebErrorKind::InvalidRequest) {
        AnalyticsDebug::LogError(fmt::format("{}: refused {} ({}); they are dropped", service,
                                             Events(ids.size()), Answer(result)));
        m_outbox.Remove(ids);
        m_failuresInARow = 0;
        m_nextAttempt = 0;
        return;
    }
    Retry(result, ids.size());
}

void AnalyticsDelivery::Retry(const engine::WebResult& result, size_t events) {
    ++m_failuresInARow;
    double delay = RetryDelaySeconds(m_failuresInARow);
    // The server can lengthen the pause but not shorten it. After a first failure, a Retry-After
    // of 60 gives 60 s, 1 still gives 2 s, and 7200 is cut to 3600 s.
    if (const std::optional<double> after = RetryAfterSeconds(result))
        delay = std::max(delay, std::min(*after, kMaxRetryAfterSeconds));
    if (result.kind == engine::WebErrorKind::InvalidRequest) delay = kMaxRetrySeconds;  // a setting to fix
    m_nextAttempt = Now() + delay;
    AnalyticsDebug::LogWarning(fmt::format("{}: {} not delivered ({}); next try in {:.0f} s",
                                           m_outbox.serviceName(), Events(events), Answer(result), delay));
}

}  // namespace Brisk::Analytics
