/*
 * Runs web jobs on up to m_maxWorkers threads, with cpp-httplib doing the blocking I/O. Enqueue
 * puts a job in m_queue, a WorkerLoop thread takes it and fills job.result in Run, and
 * TakeCompleted hands finished jobs back. m_mutex guards the lists and counters and is released
 * around network calls; a job's connectionMutex guards its client pointer. Stops go through
 * m_toStop to one extra thread, which shuts the connection down repeatedly until the worker marks
 * the job finished. Shutdown has to run before destruction, since it joins the threads.
 */
#include "engine/platform/HttpWorkerPool.h"

#include <httplib.h>
#include <openssl/x509.h>

#include <charconv>
#include <chrono>
#include <cmath>

#include "engine/platform/Log.h"
#include "engine/platform/WebJob.h"

namespace engine {

namespace {

// A stop can land just before the request takes its socket; the stopper repeats it this often.
constexpr auto kStopRetryInterval = std::chrono::milliseconds(20);

using SteadyClock = std::chrono::steady_clock;

// httplib takes a timeout as two integers, so 2.5 becomes 2 seconds and 500000 microseconds.
void SplitSeconds(float seconds, time_t& wholeSeconds, time_t& microseconds) {
    const double whole = std::floor(static_cast<double>(seconds));
    wholeSeconds = static_cast<time_t>(whole);
    microseconds = static_cast<time_t>((static_cast<double>(seconds) - whole) * 1e6);
}

}  // namespace

std::unique_ptr<WebTransport> CreateDefaultWebTransport(int maxWorkers) {
    return std::make_unique<HttpWorkerPool>(maxWorkers);
}

void HttpWorkerPool::Enqueue(std::shared_ptr<WebJob> job) {
    std::unique_lock lock(m_mutex);
    m_queue.push_back(std::move(job));
    // An idle worker stays counted until it wakes and retakes the lock, so the queue's length is
    // compared instead of asking whether anyone is idle. With one idle worker, a first job starts
    // no thread, but a second one queued right behind it does.
    if (static_cast<int>(m_queue.size()) > m_idleWorkers &&
        static_cast<int>(m_workers.size()) < m_maxWorkers) {
        try {
            m_workers.emplace_back([this] { WorkerLoop(); });
        } catch (const std::system_error& e) {
            Log::Error(std::string("[Web] Could not start a worker thread: ") + e.what());
            if (m_workers.empty()) {
                // Nobody would ever run it: fail it instead of leaving it waiting.
                auto failed = std::move(m_queue.back());
                m_queue.pop_back();
                // Same outcome as Complete, done in place because m_mutex is already held and is
                // not recursive.
                failed->result.kind = WebErrorKind::Network;
                failed->result.error = "could not start a worker thread";
                failed->finished = true;
                m_completed.push_back(std::move(failed));
                return;
            }
        }
    }
    m_workAvailable.notify_one();
}

void HttpWorkerPool::Complete(std::shared_ptr<WebJob> job) {
    std::lock_guard lock(m_mutex);
    job->finished = true;
    m_completed.push_back(std::move(job));
}

// The swap also puts the old contents of into in m_completed. Pass an empty vector, or those jobs
// come out again on the next call.
void HttpWorkerPool::TakeCompleted(std::vector<std::shared_ptr<WebJob>>& into) {
    std::lock_guard lock(m_mutex);
    into.swap(m_completed);
}

// The caller holds m_mutex, so two callers cannot both find m_stopper unstarted. Starting the
// thread may throw std::system_error, which both callers catch.
void HttpWorkerPool::StartStopperLocked() {
    if (!m_stopper.joinable()) m_stopper = std::thread([this] { StopperLoop(); });
}

// A queued job is dropped here and never shows up in TakeCompleted; a running one is left to the
// stopper. The aborted flag is not set here, yet Run and WorkerLoop test it to cut the work short
// and hold back the result, so the caller has to set it first.
void HttpWorkerPool::RequestStop(const std::shared_ptr<WebJob>& job) {
    std::lock_guard lock(m_mutex);
    auto queued = std::find(m_queue.begin(), m_queue.end(), job);
    if (queued != m_queue.end()) {
        m_queue.erase(queued);
        return;
    }
    if (job->finished) return;
    m_toStop.push_back(job);
    try {
        StartStopperLocked();
    } catch (const std::system_error& e) {
        // The worker still ends on its own timeout; only the prompt stop is lost.
        Log::Error(std::string("[Web] Could not start the stopper thread: ") + e.what());
    }
    m_stopAvailable.notify_one();
}

// Call it once, with no Enqueue running alongside: m_workers is walked without the lock, because
// the workers need m_mutex to leave their loops.
void HttpWorkerPool::Shutdown(const std::vector<std::shared_ptr<WebJob>>& running) {
    {
        std::lock_guard lock(m_mutex);
        m_shuttingDown = true;
        m_queue.clear();
        for (const auto& job : running) {
            if (!job->finished) m_toStop.push_back(job);
        }
        if (!m_toStop.empty()) {
            try {
                StartStopperLocked();
            } catch (const std::system_error& e) {
                Log::Error(std::string("[Web] Could not start the stopper thread: ") + e.what());
            }
        }
    }
    m_workAvailable.notify_all();
    m_stopAvailable.notify_all();
    for (auto& worker : m_workers) worker.join();
    {
        // Only now may the stopper leave. Had it gone earlier, a stop that landed before a worker
        // opened its socket would not be repeated, and the joins above could last until the
        // request timed out.
        std::lock_guard lock(m_mutex);
        m_stopperExit = true;
    }
    m_stopAvailable.notify_all();
    if (m_stopper.joinable()) m_stopper.join();
}

void HttpWorkerPool::WorkerLoop() {
    std::unique_lock lock(m_mutex);
    while (true) {
        ++m_idleWorkers;
        m_workAvailable.wait(lock, [&] { return m_shuttingDown || !m_queue.empty(); });
        --m_idleWorkers;
        if (m_shuttingDown) return;
        std::shared_ptr<WebJob> job = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        if (!job->aborted) Run(*job);
        lock.lock();
        // Set under m_mutex, so RequestStop and Shutdown, which read it under the same lock, do
        // not hand the stopper a job that has already ended.
        job->finished = true;
        if (!job->aborted) m_completed.push_back(std::move(job));
        m_stopAvailable.notify_one();
    }
}

void HttpWorkerPool::StopperLoop() {
    std::unique_lock lock(m_mutex);
    std::vector<std::shared_ptr<WebJob>> snapshot;
    while (true) {
        if (m_stopperExit) return;
        std::erase_if(m_toStop, [](const std::shared_ptr<WebJob>& job) { return job->finished.load(); });
        if (m_toStop.empty()) {
            m_stopAvailable.wait(lock, [&] { return m_stopperExit || !m_toStop.empty(); });
            continue;
        }
        // Stopping works on a copy, because StopConnection takes other locks and m_mutex must stay
        // free for workers to finish. Clearing the copy afterwards keeps it from holding on to
        // ended jobs.
        snapshot = m_toStop;
        lock.unlock();
        for (const auto& job : snapshot) StopConnection(*job);
        snapshot.clear();
        lock.lock();
        m_stopAvailable.wait_for(lock, kStopRetryInterval);
    }
}

void HttpWorkerPool::StopConnection(WebJob& job) {
    std::shared_ptr<httplib::ClientImpl> client;
    {
        // The copied pointer keeps the client alive through stop(), even if Run lets go of its own
        // meanwhile. The cast is valid because Run stores a ClientImpl pointer, for TLS too.
        std::lock_guard lock(job.connectionMutex);
        client = std::static_pointer_cast<httplib::ClientImpl>(job.connection);
    }
    // Shuts the socket down under the client's own lock, which unblocks the worker's read.
    if (client) client->stop();
}

void HttpWorkerPool::Run(WebJob& job) {
    const WebRequestOptions& options = job.options;
    std::shared_ptr<httplib::ClientImpl> client;
    if (job.url.secure)
        client = std::make_shared<httplib::SSLClient>(job.url.host, job.url.port);
    else
        client = std::make_shared<httplib::ClientImpl>(job.url.host, job.url.port);

    time_t seconds = 0, microseconds = 0;
    SplitSeconds(options.timeoutSeconds, seconds, microseconds);
    client->set_connection_timeout(seconds, microseconds);
    client->set_read_timeout(seconds, microseconds);
    client->set_write_timeout(seconds, microseconds);
    client->set_keep_alive(false);
    client->set_follow_location(false);
    // The target was validated as already encoded; encoding it again would change '+' and '%'.
    client->set_url_encode(false);
    if (job.url.secure) {
        client->enable_server_certificate_verification(true);
        if (!options.caBundlePath.empty()) client->set_ca_cert_path(options.caBundlePath);
    }
    {
        std::lock_guard lock(job.connectionMutex);
        job.connection = client;
    }
    // From here on an abort is seen either by this check or by the stopper, which retries until the
    // job is finished.
    if (job.aborted) return;

    httplib::Request request;
    request.method = job.method;
    request.path = job.url.target;
    for (const auto& [name, value] : options.headers) request.headers.emplace(name, value);
    if (job.method == "POST") {
        // The explicit content type wins over one passed among the headers.
        if (!job.contentType.empty()) {
            // The header map allows repeats, so adding without erasing could send two content
            // types.
            request.headers.erase("Content-Type");
            request.headers.emplace("Content-Type", job.contentType);
        }
        // Moved out, not copied, so a job can be run only once.
        request.body = std::move(job.body);
    }

    std::string body;
    bool tooLarge = false;
    auto lastActivity = SteadyClock::now();
    const size_t limit = options.maxBodyBytes;
    request.response_handler = [&](const httplib::Response& response) {
        lastActivity = SteadyClock::now();
        if (job.aborted) return false;
        // A limit of 0 means no cap. With a limit of 1000, a declared 1000 passes and 1001 is
        // refused; a number too big for 64 bits is refused as well.
        if (limit > 0 && response.has_header("Content-Length")) {
            const std::string declared = response.get_header_value("Content-Length");
            uint64_t length = 0;
            const auto [end, status] =
                std::from_chars(declared.data(), declared.data() + declared.size(), length);
            // Refuse early instead of reading a body we would throw away; a header that does not parse
            // is left to the receiver below.
            if (status == std::errc::result_out_of_range || (status == std::errc() && length > limit)) {
                tooLarge = true;
                return false;
            }
        }
        return true;
    };
    request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
        lastActivity = SteadyClock::now();
        if (job.aborted) return false;
        // Checked before appending, so a capped body never outgrows the limit: 900 bytes held plus
        // 200 more against a limit of 1000 cancels the request.
        if (limit > 0 && body.size() + length > limit) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    };

    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    const bool sent = client->send(request, response, error);
    const auto idle = SteadyClock::now() - lastActivity;

    WebResult& result = job.result;
    if (response.status > 0) {
        result.status = response.status;
        result.headers.assign(response.headers.begin(), response.headers.end());
    }
    if (sent) {
        result.body = std::move(body);
        // An error status is still a completed exchange, so the body is kept beside an error such
        // as "HTTP 404 Not Found".
        if (response.status >= 400) {
            result.kind = WebErrorKind::Http;
            result.error = "HTTP " + std::to_string(response.status);
            if (!response.reason.empty()) result.error += " " + response.reason;
        }
    } else {
        // Judges by the silence before the failure, not by the request's total time. With a 10
        // second timeout, 9.2 silent seconds count as a timeout and 4 as a lost connection.
        const bool timedOut = idle >= std::chrono::duration<float>(options.timeoutSeconds * 0.9f);
        switch (error) {
            case httplib::Error::Canceled:
                // Both handlers cancel by returning false, so tooLarge is what separates a refused
                // body from an abort.
                if (tooLarge) {
                    result.kind = WebErrorKind::BodyTooLarge;
                    result.error = "response body is larger than " + std::to_string(limit) + " bytes";
                } else {
                    result.kind = WebErrorKind::Aborted;
                    result.error = "aborted";
                }
                break;
            case httplib::Error::ConnectionTimeout:
                result.kind = WebErrorKind::Timeout;
                result.error = "connection timed out";
                break;
            case httplib::Error::Connection:
                result.kind = WebErrorKind::Network;
                result.error = "could not connect to " + job.url.host + ":" + std::to_string(job.url.port);
                break;
            case httplib::Error::SSLServerVerification: {
                result.kind = WebErrorKind::Certificate;
                const long verify = static_cast<httplib::SSLClient&>(*client).get_openssl_verify_result();
                result.error = "certificate verification failed";
                if (verify != X509_V_OK)
                    result.error += std::string(": ") + X509_verify_cert_error_string(verify);
                break;
            }
            case httplib::Error::SSLLoadingCerts:
                result.kind = WebErrorKind::Certificate;
                result.error = "could not load the trusted certificates";
                break;
            case httplib::Error::SSLConnection:
                result.kind = WebErrorKind::Network;
                result.error = "TLS handshake failed";
                break;
            case httplib::Error::Read:
            case httplib::Error::Write:
                // httplib reports a read timeout as a plain read error.
                result.kind = timedOut ? WebErrorKind::Timeout : WebErrorKind::Network;
                result.error = timedOut ? "no answer within the timeout" : "connection lost";
                break;
            default:
                result.kind = WebErrorKind::Network;
                result.error = httplib::to_string(error);
                break;
        }
    }
    std::lock_guard lock(job.connectionMutex);
    job.connection.reset();
}

}  // namespace engine
