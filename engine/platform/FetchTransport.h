#pragma once
// The browser's web transport: the page's fetch. Redirects are not followed (as on the desktop),
// the timeout limits each wait for the answer or for more of its body, and a body larger than the
// cap is refused (by its Content-Length, or as soon as it grows past the cap) without being kept.
// The page calls back between frames; finished jobs wait for WebRequests::Poll on the main thread.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/platform/WebTransport.h"

namespace engine {

class FetchTransport : public WebTransport {
public:
    FetchTransport() = default;
    ~FetchTransport() override;

    void Enqueue(std::shared_ptr<WebJob> job) override;
    void Complete(std::shared_ptr<WebJob> job) override;
    void TakeCompleted(std::vector<std::shared_ptr<WebJob>>& into) override;
    void RequestStop(const std::shared_ptr<WebJob>& job) override;
    void Shutdown(const std::vector<std::shared_ptr<WebJob>>& running) override;

    // From the page: the fetch with this id ended (kind as in the page's script).
    static void OnFinished(int id, int kind, int status, const char* body, int bodyLength,
                           const char* headers, const char* error);

private:
    struct Running {
        FetchTransport* transport = nullptr;
        std::shared_ptr<WebJob> job;
    };
    static std::unordered_map<int, Running>& Fetches();

    std::vector<std::shared_ptr<WebJob>> m_completed;
};

}  // namespace engine
