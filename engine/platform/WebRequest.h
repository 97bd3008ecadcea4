#pragma once
// One asynchronous web request as the main thread sees it, and the value types around it.
// Everything here is main-thread only; the worker side lives in WebRequests.cpp.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebRequests;
struct WebJob;

using WebHeaders = std::vector<std::pair<std::string, std::string>>;

// Why a request did not succeed. Network, Timeout and Certificate count as network errors.
enum class WebErrorKind {
    None,            // succeeded (any status below 400), or not finished yet
    InvalidRequest,  // bad URL, header or option: nothing was sent
    Network,         // could not connect, connection lost, TLS handshake failed
    Timeout,         // connecting or waiting for data took longer than the timeout
    Certificate,     // the server's certificate could not be verified (or no CA could be loaded)
    Http,            // the server answered with a status of 400 or more
    BodyTooLarge,    // the answer was longer than maxBodyBytes and was refused
    Aborted,         // Abort(), CancelAll() or the manager's destruction
};

const char* ToString(WebErrorKind kind);

struct WebResult {
    WebErrorKind kind = WebErrorKind::None;
    int status = 0;  // HTTP status; 0 when no answer arrived
    std::string body;
    WebHeaders headers;  // response headers as received
    std::string error;   // human-readable reason, empty on success

    bool succeeded() const { return kind == WebErrorKind::None; }
    bool isHttpError() const { return kind == WebErrorKind::Http; }
    bool isNetworkError() const {
        return kind == WebErrorKind::Network || kind == WebErrorKind::Timeout ||
               kind == WebErrorKind::Certificate;
    }
    // First response header with this name (case-insensitive), or empty.
    std::string_view header(std::string_view name) const;
};

struct WebRequestOptions {
    // Limit for connecting and for each wait for data (not for the whole transfer).
    float timeoutSeconds = 30.0f;
    WebHeaders headers;
    // 0: no limit. Set it for answers from servers we do not control.
    size_t maxBodyBytes = 0;
    // PEM file of trusted CAs instead of the system store (tests, pinned servers).
    std::string caBundlePath;
};

using WebCallback = std::function<void(const WebResult&)>;

// A parsed absolute http(s) URL.
struct WebUrl {
    bool secure = false;
    std::string host;
    int port = 0;
    std::string target;  // path and query, always starting with '/'
};

class WebRequest {
public:
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // True once the result has been handed over by WebRequests::Poll() (or the request was aborted).
    bool isDone() const { return m_done; }
    // The outcome; meaningful once isDone().
    const WebResult& result() const { return m_result; }
    // Stops the request: it is done at once with kind Aborted and its callback never runs.
    // Does nothing once done.
    void Abort();

    const std::string& method() const { return m_method; }
    // The URL without its query, safe to show in logs.
    const std::string& displayUrl() const { return m_displayUrl; }

private:
    friend class WebRequests;
    WebRequest(std::string method, std::string displayUrl, WebCallback callback);
    // Marks the request done with this result and hands back its callback (to run or drop).
    WebCallback Finish(WebResult result);

    WebRequests* m_owner = nullptr;  // null once done
    std::shared_ptr<WebJob> m_job;
    std::string m_method;
    std::string m_displayUrl;
    WebCallback m_callback;
    WebResult m_result;
    bool m_done = false;
};

}  // namespace engine
