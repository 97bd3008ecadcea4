#pragma once
// What a transport needs to run one request, and what it hands back. Internal to the web requests
// and their transports (the desktop's worker threads, the browser's fetch).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/WebRequest.h"

namespace engine {

struct WebJob {
    // Written on the main thread before the job is queued, read-only afterwards.
    std::string method;
    WebUrl url;
    std::string urlText;  // the URL as given (the browser sends it as it is)
    std::string body;
    std::string contentType;
    WebRequestOptions options;

    std::atomic<bool> aborted{false};
    std::atomic<bool> finished{false};  // the transport no longer uses the connection

    // The transport's handle of the running request, set while it sends.
    std::mutex connectionMutex;
    std::shared_ptr<void> connection;

    WebResult result;             // written by the transport before it hands the job over
    WebRequest* owner = nullptr;  // main thread only; null once the request is done
};

}  // namespace engine
