/*
 * Checks, starts and settles web requests on the main thread and leaves the sending to the
 * transport. Start pairs a WebRequest for the caller with a WebJob for the transport and lists the
 * request in m_inFlight; when the transport returns the job, Poll moves its result into the
 * request and runs the callback. Refused input goes through Complete instead of Enqueue, so
 * callers learn of it in Poll as well. A job's owner pointer leads back to its request, and
 * clearing it is how an abort keeps a late result from being delivered.
 */
#include "engine/platform/WebRequests.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/platform/Log.h"
#include "engine/platform/WebJob.h"
#include "engine/platform/WebTransport.h"

namespace engine {

namespace {

constexpr float kDefaultTimeoutSeconds = 30.0f;
constexpr float kMaxTimeoutSeconds = 24.0f * 3600.0f;
constexpr size_t kMaxDisplayUrlLength = 200;

bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool IsTokenChar(unsigned char c) {
    static constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
    return std::isalnum(c) || kSymbols.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The four-iterator std::equal also compares the lengths. The casts matter because tolower is
    // undefined for a negative char.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool HasLineBreakOrNul(std::string_view text) {
    // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
    // stop before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos;
}

std::string ValidateHeaders(const WebHeaders& headers) {
    for (const auto& [name, value] : headers) {
        // The refused name is escaped because Start logs this message; a refused value is left out
        // of it.
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return IsTokenChar(c); }))
            return "invalid header name '" + WebRequests::EscapeQueryValue(name) + "'";
        if (HasLineBreakOrNul(value)) return "header '" + name + "' has a line break in its value";
    }
    return {};
}

}  // namespace

WebRequests::WebRequests(int maxWorkers) : m_pool(CreateDefaultWebTransport(maxWorkers)) {}

WebRequests::~WebRequests() {
    std::vector<std::shared_ptr<WebJob>> running;
    running.reserve(m_inFlight.size());
    // Every request in the list has a job, since Start sets m_job before listing it. The copies in
    // running keep the jobs alive while Shutdown waits for the transport to let go of them.
    for (const auto& request : m_inFlight) {
        std::shared_ptr<WebJob> job = request->m_job;
        job->aborted = true;
        job->owner = nullptr;
        running.push_back(std::move(job));
    }
    m_pool->Shutdown(running);
    // Callbacks are released here, on the owning thread, without running.
    for (const auto& request : m_inFlight) {
        WebResult result;
        result.kind = WebErrorKind::Aborted;
        result.error = "web requests shut down";
        // The returned callback is dropped without running. Finish also clears m_owner, so a
        // handle that outlives this manager can still call Abort() without reaching it.
        request->Finish(std::move(result));
    }
    m_inFlight.clear();
}

std::shared_ptr<WebRequest> WebRequests::Get(std::string url, WebRequestOptions options,
                                             WebCallback callback) {
    return Start("GET", std::move(url), {}, {}, std::move(options), std::move(callback));
}

std::shared_ptr<WebRequest> WebRequests::Post(std::string url, std::string body, std::string contentType,
                                              WebRequestOptions options, WebCallback callback) {
    return Start("POST", std::move(url), std::move(body), std::move(contentType), std::move(options),
                 std::move(callback));
}

std::shared_ptr<WebRequest> WebRequests::Start(std::string method, std::string url, std::string body,
                                               std::string contentType, WebRequestOptions options,
                                               WebCallback callback) {
    std::shared_ptr<WebRequest> request(new WebRequest(method, DisplayUrl(url), std::move(callback)));
    auto job = std::make_shared<WebJob>();
    job->owner = request.get();
    request->m_job = job;
    request->m_owner = this;
    // Listed before any check, because Poll delivers only to requests it finds in m_inFlight,
    // refused ones included.
    m_inFlight.push_back(request);

    const std::string logPrefix = "[Web] " + method + " " + request->displayUrl();
    // NaN, infinity, zero, negatives and anything over 86400 s (24 * 3600) fall back to 30 s
    // instead of failing the request.
    if (!std::isfinite(options.timeoutSeconds) || options.timeoutSeconds <= 0.0f ||
        options.timeoutSeconds > kMaxTimeoutSeconds) {
        Log::Warning(logPrefix + ": timeout of " + std::to_string(options.timeoutSeconds) +
                     " s is out of range, using " + std::to_string(static_cast<int>(kDefaultTimeoutSeconds)) +
                     " s");
        options.timeoutSeconds = kDefaultTimeoutSeconds;
    }

    std::string error;
    std::optional<WebUrl> parsed = ParseUrl(url, &error);
    if (parsed && !parsed->secure && !IsLoopbackHost(parsed->host))
        error = "plain http is allowed only to this machine (127.0.0.1, localhost); use https";
    if (parsed && error.empty()) error = ValidateHeaders(options.headers);
    if (parsed && error.empty() && HasLineBreakOrNul(contentType)) error = "content type has a line break";
    if (!parsed || !error.empty()) {
        Log::Warning(logPrefix + " rejected: " + error);
        job->result.kind = WebErrorKind::InvalidRequest;
        job->result.error = std::move(error);
        m_pool->Complete(std::move(job));
        return request;
    }

    job->method = std::move(method);
    job->urlText = std::move(url);
    job->url = std::move(*parsed);
    job->body = std::move(body);
    job->contentType = std::move(contentType);
    job->options = std::move(options);
    // From here the transport may read the job on another thread, so its request fields must be
    // filled in by now.
    m_pool->Enqueue(std::move(job));
    return request;
}

void WebRequests::Poll() {
    // A nested call would refill m_polling while the loop below walks it.
    if (m_inPoll) {
        Log::Warning("[Web] Poll() called from inside a web request callback; ignored");
        return;
    }
    m_inPoll = true;
    m_pool->TakeCompleted(m_polling);
    for (const auto& job : m_polling) {
        WebRequest* owner = job->owner;
        if (owner == nullptr) continue;  // aborted after it finished
        job->owner = nullptr;
        // Keeps the request alive through its callback even if nobody else holds it.
        std::shared_ptr<WebRequest> request;
        auto it = std::find_if(m_inFlight.begin(), m_inFlight.end(),
                               [&](const std::shared_ptr<WebRequest>& r) { return r.get() == owner; });
        if (it == m_inFlight.end()) continue;
        request = *it;
        // Off the list before the callback runs, so inFlightCount() no longer counts it and a
        // CancelAll() from the callback passes it by.
        RemoveInFlight(*request);
        WebCallback callback = request->Finish(std::move(job->result));
        if (!callback) continue;
        // An exception must not leave the loop: the rest of the batch would go undelivered and
        // m_inPoll would stay true, which blocks every later Poll().
        try {
            callback(request->result());
        } catch (const std::exception& e) {
            Log::Exception("[Web] Callback of " + request->method() + " " + request->displayUrl() +
                           " threw: " + e.what());
        } catch (...) {
            Log::Exception("[Web] Callback of " + request->method() + " " + request->displayUrl() +
                           " threw an unknown exception");
        }
    }
    m_polling.clear();
    m_inPoll = false;
}

void WebRequests::CancelAll() {
    // Works on a copy because each Abort removes an entry from m_inFlight and reorders the rest.
    const std::vector<std::shared_ptr<WebRequest>> requests = m_inFlight;
    for (const auto& request : requests) request->Abort();
}

void WebRequests::Abort(WebRequest& request) {
    // Keeps its own reference to the job: Finish resets m_job, but RequestStop still needs it
    // below.
    std::shared_ptr<WebJob> job = request.m_job;
    job->aborted = true;
    // The job may already have finished and be waiting for Poll, which skips it once owner is
    // null.
    job->owner = nullptr;
    // Hold the request: removing it from the list may drop the last reference.
    std::shared_ptr<WebRequest> keep;
    for (const auto& r : m_inFlight) {
        if (r.get() == &request) keep = r;
    }
    RemoveInFlight(request);
    WebResult result;
    result.kind = WebErrorKind::Aborted;
    result.error = "aborted";
    request.Finish(std::move(result));
    m_pool->RequestStop(job);
}

void WebRequests::RemoveInFlight(WebRequest& request) {
    // The last entry fills the gap, so the order is not kept: taking A from [A, B, C] leaves [C,
    // B]. A request that is not listed changes nothing.
    auto it = std::find_if(m_inFlight.begin(), m_inFlight.end(),
                           [&](const std::shared_ptr<WebRequest>& r) { return r.get() == &request; });
    if (it == m_inFlight.end()) return;
    *it = std::move(m_inFlight.back());
    m_inFlight.pop_back();
}

std::string WebRequests::EscapeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        // Works byte by byte: a space (0x20) becomes %20, and the UTF-8 bytes C3 A9 become %C3%A9.
        // The value is unsigned because a negative char would index before kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        }
    }
    return escaped;
}

// Keeps the order and any duplicates, adds no leading '?', and gives an empty string for no
// parameters.
std::string WebRequests::BuildQuery(const WebHeaders& parameters) {
    std::string query;
    for (const auto& [key, value] : parameters) {
        if (!query.empty()) query += '&';
        query += EscapeQueryValue(key);
        query += '=';
        query += EscapeQueryValue(value);
    }
    return query;
}

// Cuts the URL from left to right. With scheme http and localhost:8080?x=1#top after it, the host
// is localhost, the port 8080, and the remaining ?x=1#top loses its fragment and gains a slash,
// giving the target /?x=1. error is written only on failure and may be null.
std::optional<WebUrl> WebRequests::ParseUrl(std::string_view url, std::string* error) {
    auto fail = [&](std::string reason) -> std::optional<WebUrl> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == url.npos) return fail("not an absolute http or https URL");
    const std::string_view scheme = url.substr(0, schemeEnd);
    WebUrl parsed;
    if (EqualsIgnoreCase(scheme, "https"))
        parsed.secure = true;
    else if (!EqualsIgnoreCase(scheme, "http"))
        return fail("unsupported scheme (only http and https)");

    const std::string_view rest = url.substr(schemeEnd + 3);
    const size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    const std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view target = rest.substr(authorityEnd);
    if (authority.find('@') != authority.npos) return fail("user information in URLs is not supported");
    if (!authority.empty() && authority.front() == '[')
        return fail("IPv6 address literals are not supported");

    std::string_view host = authority;
    parsed.port = parsed.secure ? 443 : 80;
    if (const size_t colon = authority.rfind(':'); colon != authority.npos) {
        host = authority.substr(0, colon);
        const std::string_view portText = authority.substr(colon + 1);
        // At most five digits keeps std::stoi in range: 99999 still converts and is then refused
        // as above 65535.
        if (portText.empty() || portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return fail("invalid port");
        const int port = std::stoi(std::string(portText));
        if (port < 1 || port > 65535) return fail("invalid port");
        parsed.port = port;
    }
    if (host.empty()) return fail("missing host");
    for (char c : host) {
        const auto byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte) && c != '-' && c != '.' && c != '_') return fail("invalid character in host");
    }
    parsed.host = std::string(host);

    if (const size_t fragment = target.find('#'); fragment != target.npos)
        target = target.substr(0, fragment);
    parsed.target =
        (target.empty() || target.front() != '/') ? "/" + std::string(target) : std::string(target);
    for (size_t i = 0; i < parsed.target.size(); ++i) {
        const auto byte = static_cast<unsigned char>(parsed.target[i]);
        // Refuses control characters and space (up to 0x20), DEL and non-ASCII bytes, so the
        // target cannot carry a line break into the request.
        if (byte <= 0x20 || byte >= 0x7F)
            return fail("path or query has a character that must be percent-encoded (see EscapeQueryValue)");
        // Both digits must exist before they are read: in /a%2 the percent sign is at 2 and the
        // size is 4, so 2 + 2 < 4 fails and the URL is refused.
        if (byte == '%' && !(i + 2 < parsed.target.size() && IsHexDigit(parsed.target[i + 1]) &&
                             IsHexDigit(parsed.target[i + 2])))
            return fail("path or query has a malformed percent escape");
    }
    return parsed;
}

bool WebRequests::IsLoopbackHost(std::string_view host) {
    if (EqualsIgnoreCase(host, "localhost")) return true;
    // Any dotted IPv4 address in 127.0.0.0/8, written as four plain decimal parts.
    int parts = 0;
    size_t start = 0;
    // The <= lets an empty last part be seen: after a trailing dot, start equals the size, the
    // part is empty and the host is refused. Without one, start ends one past the size and the
    // loop stops.
    while (start <= host.size()) {
        const size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view part = host.substr(start, dot - start);
        int value = 0;
        const auto [end, status] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.size() > 3 || status != std::errc() || end != part.data() + part.size() ||
            value > 255)
            return false;
        if (parts == 0 && value != 127) return false;
        ++parts;
        start = dot + 1;
    }
    return parts == 4;
}

std::string WebRequests::DisplayUrl(std::string_view url) {
    url = url.substr(0, std::min(url.find_first_of("?#"), url.size()));
    std::string display;
    const size_t schemeEnd = url.find("://");
    if (schemeEnd != url.npos) {
        // Only an '@' inside the authority ends user information; one in the path stays. After the
        // scheme, user:pw@host/a@b becomes host/a@b.
        const size_t authorityStart = schemeEnd + 3;
        const size_t authorityEnd = std::min(url.find('/', authorityStart), url.size());
        const size_t at = url.substr(0, authorityEnd).rfind('@');
        if (at != url.npos && at >= authorityStart) {
            display = std::string(url.substr(0, authorityStart)) + std::string(url.substr(at + 1));
        }
    }
    if (display.empty()) display = std::string(url);
    if (display.size() > kMaxDisplayUrlLength) display = display.substr(0, kMaxDisplayUrlLength) + "...";
    // Control characters could forge log lines.
    for (char& c : display) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return display;
}

}  // namespace engine
