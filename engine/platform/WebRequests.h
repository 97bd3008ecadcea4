#pragma once
// Asynchronous HTTP(S) GET and POST. Requests run on the platform's transport (worker threads on the
// desktop, fetch in the browser); their results are handed over on the main thread by Poll(), which
// the frame loop calls once per frame.
// Certificates are always verified, and plain http is refused for any host but this machine's
// loopback (local test servers). Request bodies and header values are never logged.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/WebRequest.h"

namespace engine {

class WebTransport;

class WebRequests {
public:
    // Worker threads start on demand, at most maxWorkers at a time (at least one).
    explicit WebRequests(int maxWorkers = 4);
    // Aborts and joins every request in flight; their callbacks do not run.
    ~WebRequests();
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // Starts a GET. Bad input gives a request that ends with kind InvalidRequest at the next Poll().
    std::shared_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {},
                                    WebCallback callback = {});
    // Starts a POST of body with the given Content-Type.
    std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType,
                                     WebRequestOptions options = {}, WebCallback callback = {});

    // Hands over finished requests in the order they finished: marks them done and runs their
    // callbacks here, on the calling thread.
    void Poll();
    // Aborts every request in flight (their callbacks do not run).
    void CancelAll();
    // Requests started and not yet done.
    size_t inFlightCount() const { return m_inFlight.size(); }

    // Percent-encodes everything but unreserved characters (RFC 3986), for one query value or key.
    static std::string EscapeQueryValue(std::string_view value);
    // "a=1&b=x%20y" from key/value pairs, each escaped.
    static std::string BuildQuery(const WebHeaders& parameters);
    // Parses an absolute http:// or https:// URL; on failure fills error and returns nothing.
    static std::optional<WebUrl> ParseUrl(std::string_view url, std::string* error = nullptr);
    // "localhost" or an IPv4 address in 127.0.0.0/8: the only hosts plain http may reach.
    static bool IsLoopbackHost(std::string_view host);
    // scheme://host[:port]/path: the URL without query, fragment or user information.
    static std::string DisplayUrl(std::string_view url);

private:
    friend class WebRequest;
    std::shared_ptr<WebRequest> Start(std::string method, std::string url, std::string body,
                                      std::string contentType, WebRequestOptions options,
                                      WebCallback callback);
    void Abort(WebRequest& request);
    void RemoveInFlight(WebRequest& request);

    std::unique_ptr<WebTransport> m_pool;                 // the sending side
    std::vector<std::shared_ptr<WebRequest>> m_inFlight;  // started and not yet done
    std::vector<std::shared_ptr<WebJob>> m_polling;       // reused by Poll()
    bool m_inPoll = false;
};

}  // namespace engine
