/*
 * Carries out web requests in a browser page through fetch. Enqueue gives a job a number, files it
 * in a table shared by all transports and starts the page's half, which knows the request by that
 * number alone. When the fetch ends, the page calls city_fetch_finished, OnFinished fills the
 * result and queues the job with its transport, and TakeCompleted hands the queue over. Stopping
 * removes a request from both tables, so an answer that comes later finds no entry and is dropped.
 */
#include "engine/platform/FetchTransport.h"

#include <emscripten/emscripten.h>

#include <string>
#include <string_view>

#include "engine/platform/WebJob.h"

namespace {

// Kinds the page reports, in this order.
enum FetchKind { kDone = 0, kNetwork = 1, kTimeout = 2, kTooLarge = 3, kAborted = 4 };

// Starts fetch number id. headers is "name\nvalue\n" pairs (validated: no line breaks in either).
EM_JS(void, city_fetch_start,
      (int id, const char* method, const char* url, const char* headers, const char* body, int bodyLength,
       int timeoutMs, double maxBytes),
      {
          var state = {controller : new AbortController(), reason : 0, timer : 0};
          var fetches = Module.cityFetches || (Module.cityFetches = {});
          fetches[id] = state;
          var text = function(value) {
              var size = lengthBytesUTF8(value) + 1;
              var at = _malloc(size);
              stringToUTF8(value, at, size);
              return at;
          };
          var finish = function(kind, status, bytes, headerText, error) {
              // The table entry lets this report once at most, and not at all after an abort has
              // removed it.
              if (!fetches[id]) return;
              delete fetches[id];
              clearTimeout(state.timer);
              var length = bytes ? bytes.length : 0;
              var bodyPtr = _malloc(length + 1);
              if (length) HEAPU8.set(bytes, bodyPtr);
              var headersPtr = text(headerText || "");
              var errorPtr = text(error || "");
              // The pointers are freed right after the call, so OnFinished has to copy what it
              // keeps.
              _city_fetch_finished(id, kind, status, bodyPtr, length, headersPtr, errorPtr);
              _free(bodyPtr);
              _free(headersPtr);
              _free(errorPtr);
          };
          // Every wait (for the answer, then for each part of the body) gets the whole timeout.
          var arm = function() {
              clearTimeout(state.timer);
              state.timer = setTimeout(
                  function() {
                      // The abort makes the pending promise fail with a general error; the reason,
                      // set before it, lets the catch below tell a timeout from a network failure.
                      state.reason = 2;
                      state.controller.abort();
                  },
                  timeoutMs);
          };
          var init = {
              method : UTF8ToString(method),
              redirect : "error",
              signal : state.controller.signal,
              headers : new Headers()
          };
          var list = UTF8ToString(headers).split("\n");
          for (var i = 0; i + 1 < list.length; i += 2) init.headers.append(list[i], list[i + 1]);
          if (bodyLength > 0 || init.method == "POST") init.body = HEAPU8.slice(body, body + bodyLength);
          var status = 0;
          var headerText = "";
          arm();
          fetch(UTF8ToString(url), init)
              .then(function(response) {
                  status = response.status;
                  response.headers.forEach(
                      function(value, name) { headerText += name + ": " + value + "\n"; });
                  // A missing Content-Length reads as 0 and passes, so the count in pump is needed
                  // as well. With a maximum of 1000 a declared 1001 is refused before the body is
                  // read, and 1000 is allowed; a maximum of 0 sets no limit.
                  var declared = Number(response.headers.get("Content-Length"));
                  if (maxBytes > 0 && declared > maxBytes) {
                      state.reason = 3;
                      state.controller.abort();
                      throw new Error("too large");
                  }
                  if (!response.body)
                      return response.arrayBuffer().then(function(b) { return [new Uint8Array(b)]; });
                  var reader = response.body.getReader();
                  var parts = [];
                  var total = 0;
                  // Reads part after part by calling itself from each answer. With a timeout of
                  // 10000 ms, five parts 8 s apart take 40 s and still pass.
                  var pump = function() {
                      arm();
                      return reader.read().then(function(step) {
                          if (step.done) return parts;
                          total += step.value.length;
                          if (maxBytes > 0 && total > maxBytes) {
                              state.reason = 3;
                              state.controller.abort();
                              throw new Error("too large");
                          }
                          parts.push(step.value);
                          return pump();
                      });
                  };
                  return pump();
              })
              .then(function(parts) {
                  var length = 0;
                  parts.forEach(function(p) { length += p.length; });
                  var bytes = new Uint8Array(length);
                  var at = 0;
                  parts.forEach(function(p) {
                      bytes.set(p, at);
                      at += p.length;
                  });
                  finish(0, status, bytes, headerText, "");
              })
              .catch(function(e) {
                  var kind = state.reason == 2 ? 2 : state.reason == 3 ? 3 : state.reason == 4 ? 4 : 1;
                  // status is still 0 if the failure came before an answer.
                  finish(kind, status, null, headerText, String(e && e.message ? e.message : e));
              });
      });

// The entry goes before the abort, so the failure that follows ends in finish without a report. A
// number that has already finished is ignored.
EM_JS(void, city_fetch_abort, (int id), {
    var state = Module.cityFetches && Module.cityFetches[id];
    if (!state) return;
    delete Module.cityFetches[id];
    clearTimeout(state.timer);
    state.reason = 4;
    state.controller.abort();
});

// Shared by all transports because the table is too: a number used twice would mix up their jobs.
int g_nextFetchId = 1;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void city_fetch_finished(int id, int kind, int status, const char* body,
                                                         int bodyLength, const char* headers,
                                                         const char* error) {
    engine::FetchTransport::OnFinished(id, kind, status, body, bodyLength, headers, error);
}

namespace engine {

std::unique_ptr<WebTransport> CreateDefaultWebTransport(int) {
    return std::make_unique<FetchTransport>();
}

std::unordered_map<int, FetchTransport::Running>& FetchTransport::Fetches() {
    static std::unordered_map<int, Running> fetches;
    return fetches;
}

// The table holds plain pointers to the transport, so its entries have to go with it; a late
// answer would otherwise reach a destroyed object.
FetchTransport::~FetchTransport() {
    for (auto it = Fetches().begin(); it != Fetches().end();) {
        if (it->second.transport == this) {
            city_fetch_abort(it->first);
            it = Fetches().erase(it);
        } else {
            ++it;
        }
    }
}

void FetchTransport::Enqueue(std::shared_ptr<WebJob> job) {
    const int id = g_nextFetchId++;
    std::string headers;
    // The page splits this text at the line breaks and takes pairs; the empty piece after the last
    // break has no partner and is ignored.
    for (const auto& [name, value] : job->options.headers) {
        headers += name;
        headers += '\n';
        headers += value;
        headers += '\n';
    }
    if (job->method == "POST" && !job->contentType.empty()) {
        headers += "Content-Type\n";
        headers += job->contentType;
        headers += '\n';
    }
    const int timeoutMs = static_cast<int>(job->options.timeoutSeconds * 1000.0f);
    Fetches()[id] = {this, job};
    job->connection = std::make_shared<int>(id);
    // The page copies the strings and the body before this returns. The answer comes in a later
    // turn of the event loop, when the entry above is in place.
    city_fetch_start(id, job->method.c_str(), job->urlText.c_str(), headers.c_str(), job->body.data(),
                     static_cast<int>(job->body.size()), timeoutMs,
                     static_cast<double>(job->options.maxBodyBytes));
}

void FetchTransport::OnFinished(int id, int kind, int status, const char* body, int bodyLength,
                                const char* headers, const char* error) {
    auto it = Fetches().find(id);
    if (it == Fetches().end()) return;  // stopped meanwhile
    // Running keeps the job alive once its entry is erased.
    Running running = std::move(it->second);
    Fetches().erase(it);
    WebJob& job = *running.job;
    WebResult& result = job.result;
    result.status = status;
    // Each line splits at its first colon and space: "a: b: c" gives the name a and the value "b:
    // c". A line without one is skipped.
    for (std::string_view rest(headers ? headers : ""); !rest.empty();) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == rest.npos ? std::string_view() : rest.substr(end + 1);
        const size_t colon = line.find(": ");
        if (colon != line.npos)
            result.headers.emplace_back(std::string(line.substr(0, colon)),
                                        std::string(line.substr(colon + 2)));
    }
    switch (kind) {
        case kDone:
            result.body.assign(body, static_cast<size_t>(bodyLength));
            // fetch counts a 404 as a success, so the HTTP error is made here; the body stays in
            // the result.
            if (status >= 400) {
                result.kind = WebErrorKind::Http;
                result.error = "HTTP " + std::to_string(status);
            }
            break;
        case kTimeout:
            result.kind = WebErrorKind::Timeout;
            result.error = "no answer within the timeout";
            break;
        case kTooLarge:
            result.kind = WebErrorKind::BodyTooLarge;
            result.error =
                "response body is larger than " + std::to_string(job.options.maxBodyBytes) + " bytes";
            break;
        case kAborted:
            result.kind = WebErrorKind::Aborted;
            result.error = "aborted";
            break;
        default:
            // The page tells no more than this (certificates, refused connections and CORS look alike).
            result.kind = WebErrorKind::Network;
            result.error = std::string("fetch failed: ") + (error ? error : "");
            break;
    }
    job.finished = true;
    // A job marked as aborted is finished but not queued.
    if (!job.aborted) running.transport->m_completed.push_back(std::move(running.job));
}

// Queues a job without a fetch; TakeCompleted hands it out along with the fetched ones.
void FetchTransport::Complete(std::shared_ptr<WebJob> job) {
    job->finished = true;
    m_completed.push_back(std::move(job));
}

// The list should come in empty: the swap leaves its old contents in m_completed.
void FetchTransport::TakeCompleted(std::vector<std::shared_ptr<WebJob>>& into) {
    into.swap(m_completed);
}

// Drops the job without filling its result or queueing it; a job with no fetch under way is left
// as it is. The loop has to end after the erase, which invalidates the iterator.
void FetchTransport::RequestStop(const std::shared_ptr<WebJob>& job) {
    for (auto it = Fetches().begin(); it != Fetches().end(); ++it) {
        if (it->second.job != job) continue;
        city_fetch_abort(it->first);
        Fetches().erase(it);
        return;
    }
}

// Jobs that are completed but not yet taken are dropped too.
void FetchTransport::Shutdown(const std::vector<std::shared_ptr<WebJob>>& running) {
    for (const auto& job : running) RequestStop(job);
    m_completed.clear();
}

}  // namespace engine
