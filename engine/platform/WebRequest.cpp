/*
 * Settles requests on the main thread: delivery and abort both end in Finish, which stores the
 * result and cuts the request's ties to its manager and job.
 */
#include "engine/platform/WebRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/WebRequests.h"

namespace engine {

const char* ToString(WebErrorKind kind) {
    switch (kind) {
        case WebErrorKind::None:
            return "None";
        case WebErrorKind::InvalidRequest:
            return "InvalidRequest";
        case WebErrorKind::Network:
            return "Network";
        case WebErrorKind::Timeout:
            return "Timeout";
        case WebErrorKind::Certificate:
            return "Certificate";
        case WebErrorKind::Http:
            return "Http";
        case WebErrorKind::BodyTooLarge:
            return "BodyTooLarge";
        case WebErrorKind::Aborted:
            return "Aborted";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "?";
}

std::string_view WebResult::header(std::string_view name) const {
    auto sameName = [&](const std::string& candidate) {
        return std::equal(candidate.begin(), candidate.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    for (const auto& [key, value] : headers) {
        // The view points into this result's headers, so it must not outlive them.
        if (sameName(key)) return value;
    }
    return {};
}

WebRequest::WebRequest(std::string method, std::string displayUrl, WebCallback callback)
    : m_method(std::move(method)), m_displayUrl(std::move(displayUrl)), m_callback(std::move(callback)) {}

WebRequest::~WebRequest() = default;

void WebRequest::Abort() {
    if (m_done || m_owner == nullptr) return;
    // Must stay the last statement: the manager may drop the last reference to this request.
    m_owner->Abort(*this);
}

// Clearing m_owner makes later Abort() calls do nothing, and moving the callback out means it is
// handed over only once.
WebCallback WebRequest::Finish(WebResult result) {
    m_result = std::move(result);
    m_done = true;
    m_owner = nullptr;
    m_job.reset();
    return std::exchange(m_callback, {});
}

}  // namespace engine
