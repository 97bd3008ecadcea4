#pragma once
// Runs web jobs for WebRequests and hands them back finished, in completion order. The desktop's
// runs them on worker threads, the browser's through fetch; WebRequests keeps the main-thread side.
#include <memory>
#include <vector>

namespace engine {

struct WebJob;

class WebTransport {
public:
    virtual ~WebTransport() = default;

    // Starts (or queues) the job.
    virtual void Enqueue(std::shared_ptr<WebJob> job) = 0;
    // Hands a job that needs no sending (refused before it left) straight to TakeCompleted.
    virtual void Complete(std::shared_ptr<WebJob> job) = 0;
    // Moves the finished jobs, oldest first, into `into` (which must be empty).
    virtual void TakeCompleted(std::vector<std::shared_ptr<WebJob>>& into) = 0;
    // Stops an aborted job as soon as possible; it is then never handed back.
    virtual void RequestStop(const std::shared_ptr<WebJob>& job) = 0;
    // Drops queued jobs, stops the running ones and waits until none is touched any more.
    virtual void Shutdown(const std::vector<std::shared_ptr<WebJob>>& running) = 0;
};

// The platform's transport; maxWorkers bounds the requests sent at the same time.
std::unique_ptr<WebTransport> CreateDefaultWebTransport(int maxWorkers);

}  // namespace engine
