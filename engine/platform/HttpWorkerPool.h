#pragma once
// The desktop's web transport: cpp-httplib with OpenSSL on a small pool of worker threads, started
// on demand. Certificates are always verified; an abort shuts the socket down from a stopper thread.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/WebTransport.h"

namespace engine {

class HttpWorkerPool : public WebTransport {
public:
    explicit HttpWorkerPool(int maxWorkers) : m_maxWorkers(std::max(1, maxWorkers)) {}

    void Enqueue(std::shared_ptr<WebJob> job) override;
    void Complete(std::shared_ptr<WebJob> job) override;
    void TakeCompleted(std::vector<std::shared_ptr<WebJob>>& into) override;
    void RequestStop(const std::shared_ptr<WebJob>& job) override;
    // Drops queued jobs, stops the running ones and joins every thread.
    void Shutdown(const std::vector<std::shared_ptr<WebJob>>& running) override;

private:
    void WorkerLoop();
    void StopperLoop();
    static void Run(WebJob& job);
    static void StopConnection(WebJob& job);
    void StartStopperLocked();

    const int m_maxWorkers;
    std::mutex m_mutex;
    std::condition_variable m_workAvailable;
    std::condition_variable m_stopAvailable;
    std::deque<std::shared_ptr<WebJob>> m_queue;       // waiting for a worker, oldest first
    std::vector<std::shared_ptr<WebJob>> m_completed;  // finished, in completion order
    std::vector<std::shared_ptr<WebJob>> m_toStop;     // aborted while a worker may hold them
    std::vector<std::thread> m_workers;
    std::thread m_stopper;
    int m_idleWorkers = 0;
    bool m_shuttingDown = false;
    bool m_stopperExit = false;
};

}  // namespace engine
