#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/platform/Log.h"
#include "engine/platform/WebRequests.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// A latch the server's handlers wait on, so a test decides when an answer goes out.
class Gate {
public:
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void Wait() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Counts events on server threads; the test thread waits for a count.
class Counter {
public:
    void Add() {
        std::lock_guard lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
    }
    int Value() {
        std::lock_guard lock(m_mutex);
        return m_count;
    }
    // The deadline only stops a broken test from hanging.
    bool WaitFor(int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 30s, [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

// Polls like the frame loop until the condition holds. The deadline only guards against hanging.
bool PollUntil(WebRequests& web, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        web.Poll();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool PollUntilDone(WebRequests& web, const std::shared_ptr<WebRequest>& request) {
    return PollUntil(web, [&] { return request->isDone(); });
}

// A port on 127.0.0.1 that nothing listens on: bound, never listened to, then closed.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// stop() before the accept loop has started is lost, so tests wait for it to run.
void WaitUntilRunning(const httplib::Server& server) {
    while (!server.is_running()) std::this_thread::yield();
}

class WebRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_echo = Log::EchoToStderr();
        Log::SetEchoToStderr(false);
        Route(m_server);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        m_serverThread = std::thread([this] { m_server.listen_after_bind(); });
        WaitUntilRunning(m_server);
    }

    void TearDown() override {
        m_release.Open();
        m_server.stop();
        m_serverThread.join();
        Log::SetEchoToStderr(m_echo);
    }

    void Route(httplib::Server& server) {
        server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Reply", "yes");
            res.set_content("hello " + req.get_param_value("version"), "text/plain");
        });
        server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("problem", "text/plain");
        });
        server.Post(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Echo-Content-Type", req.get_header_value("Content-Type"));
            res.set_header("X-Echo-Custom", req.get_header_value("X-Custom"));
            res.set_content(req.body, "application/octet-stream");
        });
        server.Get("/fixed", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1000, 'x'), "application/octet-stream");
        });
        server.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= 1000) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string chunk(100, 'y');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            m_holdsStarted.Add();
            m_release.Wait();
            res.set_content("released", "text/plain");
        });
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    httplib::Server m_server;
    std::thread m_serverThread;
    int m_port = 0;
    Gate m_release;
    Counter m_holdsStarted;
    bool m_echo = true;
};

TEST_F(WebRequestsTest, GetHandsOverStatusBodyAndHeaders) {
    WebRequests web;
    WebResult fromCallback;
    const std::string url = Url("/hello?" + WebRequests::BuildQuery({{"version", "1.2 beta+x&y"}}));
    auto request = web.Get(url, {}, [&](const WebResult& result) { fromCallback = result; });

    ASSERT_TRUE(PollUntilDone(web, request));
    const WebResult& result = request->result();
    EXPECT_TRUE(result.succeeded()) << result.error;
    EXPECT_EQ(result.status, 200);
    // The escaped value reaches the server unchanged: no double encoding, '+' stays '+'.
    EXPECT_EQ(result.body, "hello 1.2 beta+x&y");
    EXPECT_EQ(result.header("x-reply"), "yes");
    EXPECT_EQ(result.header("X-Missing"), "");
    EXPECT_EQ(fromCallback.body, result.body);
    EXPECT_EQ(web.inFlightCount(), 0u);
}

TEST_F(WebRequestsTest, ErrorStatusesAreHttpErrorsNotNetworkErrors) {
    WebRequests web;
    for (int status : {400, 404, 500, 503}) {
        auto request = web.Get(Url("/status/" + std::to_string(status)));
        ASSERT_TRUE(PollUntilDone(web, request));
        const WebResult& result = request->result();
        EXPECT_EQ(result.kind, WebErrorKind::Http) << status;
        EXPECT_EQ(result.status, status);
        EXPECT_EQ(result.body, "problem") << status;
        EXPECT_FALSE(result.isNetworkError()) << status;
        EXPECT_NE(result.error.find(std::to_string(status)), std::string::npos) << result.error;
    }
}

TEST_F(WebRequestsTest, NetworkFailuresAreClassified) {
    struct Case {
        const char* name;
        std::string url;
        float timeoutSeconds;
        WebErrorKind expected;
    };
    const Case cases[] = {
        {"server answers too late", Url("/hold"), 0.3f, WebErrorKind::Timeout},
        {"nothing listens", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 5.0f,
         WebErrorKind::Network},
    };
    WebRequests web;
    for (const Case& c : cases) {
        WebRequestOptions options;
        options.timeoutSeconds = c.timeoutSeconds;
        auto request = web.Get(c.url, options);
        ASSERT_TRUE(PollUntilDone(web, request)) << c.name;
        const WebResult& result = request->result();
        EXPECT_EQ(result.kind, c.expected) << c.name << ": " << result.error;
        EXPECT_TRUE(result.isNetworkError()) << c.name;
        EXPECT_EQ(result.status, 0) << c.name;
        EXPECT_FALSE(result.error.empty()) << c.name;
    }
}

TEST_F(WebRequestsTest, PostSendsBodyContentTypeAndHeaders) {
    WebRequests web;
    const std::string body("{\"events\":[1,2]}\0tail&x=y", 25);
    WebRequestOptions options;
    // The explicit content type wins over one smuggled in with the headers.
    options.headers = {{"X-Custom", "abc"}, {"Content-Type", "text/wrong"}};
    auto request = web.Post(Url("/echo"), body, "application/json", options);

    ASSERT_TRUE(PollUntilDone(web, request));
    const WebResult& result = request->result();
    EXPECT_TRUE(result.succeeded()) << result.error;
    EXPECT_EQ(result.body, body);
    EXPECT_EQ(result.header("X-Echo-Content-Type"), "application/json");
    EXPECT_EQ(result.header("X-Echo-Custom"), "abc");
}

TEST_F(WebRequestsTest, BodiesOverTheLimitAreRefused) {
    struct Case {
        const char* path;  // both answer 1000 bytes: with a Content-Length, and chunked without one
        size_t limit;
        bool refused;
    };
    const Case cases[] = {
        {"/fixed", 999, true},   {"/fixed", 1000, false},   {"/fixed", 0, false},
        {"/chunked", 999, true}, {"/chunked", 1000, false}, {"/chunked", 0, false},
    };
    WebRequests web;
    for (const Case& c : cases) {
        WebRequestOptions options;
        options.maxBodyBytes = c.limit;
        auto request = web.Get(Url(c.path), options);
        ASSERT_TRUE(PollUntilDone(web, request));
        const WebResult& result = request->result();
        const std::string label = std::string(c.path) + " limit " + std::to_string(c.limit);
        if (c.refused) {
            EXPECT_EQ(result.kind, WebErrorKind::BodyTooLarge) << label << ": " << result.error;
            EXPECT_TRUE(result.body.empty()) << label;
        } else {
            EXPECT_TRUE(result.succeeded()) << label << ": " << result.error;
            EXPECT_EQ(result.body.size(), 1000u) << label;
        }
    }
}

TEST(WebRequestsUrlTest, ParsesHttpAndHttpsUrls) {
    struct Case {
        const char* url;
        bool secure;
        const char* host;
        int port;
        const char* target;
    };
    const Case cases[] = {
        {"https://Example.com", true, "Example.com", 443, "/"},
        {"http://127.0.0.1:8080/a/b?x=1&y=%20", false, "127.0.0.1", 8080, "/a/b?x=1&y=%20"},
        {"HTTP://host?q=1", false, "host", 80, "/?q=1"},
        {"https://api.host-name.io:8443/p#fragment", true, "api.host-name.io", 8443, "/p"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto parsed = WebRequests::ParseUrl(c.url, &error);
        ASSERT_TRUE(parsed) << c.url << ": " << error;
        EXPECT_EQ(parsed->secure, c.secure) << c.url;
        EXPECT_EQ(parsed->host, c.host) << c.url;
        EXPECT_EQ(parsed->port, c.port) << c.url;
        EXPECT_EQ(parsed->target, c.target) << c.url;
    }
}

TEST(WebRequestsUrlTest, RejectsUrlsItCannotSendSafely) {
    const char* cases[] = {
        "",
        "example.com/x",
        "ftp://host/file",
        "http://",
        "http://:80/",
        "http://host:0/",
        "http://host:65536/",
        "http://host:8a/",
        "http://host:/",
        "http://user:password@host/",
        "http://[::1]/",
        "http://ho st/",
        "http://host/a b",
        "http://host/a\r\nX-Injected: 1",
        "http://host/caf\xC3\xA9",
        "http://host/%zz",
        "http://host/%4",
    };
    for (const char* url : cases) {
        std::string error;
        EXPECT_FALSE(WebRequests::ParseUrl(url, &error)) << url;
        EXPECT_FALSE(error.empty()) << url;
    }
}

TEST(WebRequestsUrlTest, OnlyLoopbackHostsCountAsThisMachine) {
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true},    {"127.1.2.3", true},   {"localhost", true},    {"LocalHost", true},
        {"128.0.0.1", false},   {"127.0.0", false},    {"127.0.0.1.5", false}, {"127.0.0.256", false},
        {"127..0.1", false},    {"127.0.0.1x", false}, {"0127.0.0.1", false},  {"localhost.evil.io", false},
        {"example.com", false}, {"", false},
    };
    for (const auto& [host, loopback] : cases) EXPECT_EQ(WebRequests::IsLoopbackHost(host), loopback) << host;
}

TEST(WebRequestsUrlTest, DisplayUrlDropsQueryCredentialsAndControlCharacters) {
    struct Case {
        const char* url;
        const char* display;
    };
    const Case cases[] = {
        {"https://host/collect?api_secret=abc", "https://host/collect"},
        {"https://user:pw@host:1/p#x", "https://host:1/p"},
        {"http://host/a\r\nb", "http://host/a??b"},
        {"not a url?key=1", "not a url"},
    };
    for (const Case& c : cases) EXPECT_EQ(WebRequests::DisplayUrl(c.url), c.display) << c.url;
}

TEST(WebRequestsUrlTest, EscapesQueryValuesAndBuildsQueries) {
    struct Case {
        const char* raw;
        const char* escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"1.0 beta", "1.0%20beta"},
        {"a+b&c=d", "a%2Bb%26c%3Dd"},
        {"/?#%", "%2F%3F%23%25"},
        {"caf\xC3\xA9", "caf%C3%A9"},
    };
    for (const Case& c : cases) EXPECT_EQ(WebRequests::EscapeQueryValue(c.raw), c.escaped) << c.raw;
    EXPECT_EQ(WebRequests::BuildQuery({{"version", "1.0 beta"}, {"k&", "v="}}),
              "version=1.0%20beta&k%26=v%3D");
    EXPECT_EQ(WebRequests::BuildQuery({}), "");
}

TEST_F(WebRequestsTest, InvalidRequestsFailAtTheNextPollWithALogLine) {
    struct Case {
        const char* name;
        std::string url;
        WebHeaders headers;
    };
    const Case cases[] = {
        {"bad scheme", "ftp://127.0.0.1/file?token=SECRET", {}},
        {"line break in a header value", Url("/hello"), {{"X-Token", "a\r\nX-Injected: SECRET"}}},
        {"bad header name", Url("/hello"), {{"Bad Name:", "v"}}},
        {"plain http to another machine", "http://example.com/collect?api_secret=SECRET", {}},
        {"plain http to a look-alike of loopback", "http://127.0.0.1.example.com/?token=SECRET", {}},
    };
    WebRequests web;
    for (const Case& c : cases) {
        LogCapture log;
        WebRequestOptions options;
        options.headers = c.headers;
        int calls = 0;
        auto request = web.Get(c.url, options, [&](const WebResult&) { ++calls; });
        EXPECT_FALSE(request->isDone()) << c.name;
        web.Poll();
        ASSERT_TRUE(request->isDone()) << c.name;
        EXPECT_EQ(request->result().kind, WebErrorKind::InvalidRequest) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Warning, "rejected"), 1) << c.name;
        EXPECT_EQ(log.Count("SECRET"), 0) << c.name;
    }
}

TEST_F(WebRequestsTest, NeverLogsBodiesTokensOrHeaderValues) {
    LogCapture log;
    WebRequests web;
    WebRequestOptions options;
    options.headers = {{"Authorization", "Bearer SECRET-TOKEN"}};
    auto failed = web.Post(Url("/status/500?api_secret=SECRET-QUERY"), "SECRET-BODY", "text/plain", options);
    options.timeoutSeconds = -1.0f;  // logged and replaced by the default
    auto badTimeout = web.Post(Url("/echo?key=SECRET-QUERY"), "SECRET-BODY", "text/plain", options,
                               [](const WebResult&) { throw std::runtime_error("callback failed"); });
    ASSERT_TRUE(PollUntil(web, [&] { return failed->isDone() && badTimeout->isDone(); }));

    EXPECT_EQ(failed->result().kind, WebErrorKind::Http);
    EXPECT_TRUE(badTimeout->result().succeeded()) << badTimeout->result().error;
    EXPECT_EQ(log.Count(LogLevel::Warning, "timeout"), 1);
    EXPECT_EQ(log.Count(LogLevel::Exception, "callback failed"), 1);
    EXPECT_EQ(log.Count("SECRET"), 0);
}

TEST_F(WebRequestsTest, CallbacksRunInsidePollOnTheCallingThreadInCompletionOrder) {
    WebRequests web;
    const auto mainThread = std::this_thread::get_id();
    bool inPoll = false;
    std::vector<std::string> order;
    int wrongPlace = 0;
    auto record = [&](std::string name) {
        return [&, name](const WebResult& result) {
            if (!inPoll || std::this_thread::get_id() != mainThread) ++wrongPlace;
            order.push_back(name + (result.succeeded() ? "" : " failed"));
        };
    };
    auto poll = [&] {
        inPoll = true;
        web.Poll();
        inPoll = false;
    };

    auto slow = web.Get(Url("/hold"), {}, record("slow"));
    ASSERT_TRUE(m_holdsStarted.WaitFor(1));
    std::shared_ptr<WebRequest> chained;
    auto fast = web.Get(Url("/hello"), {}, [&](const WebResult& result) {
        record("fast")(result);
        // A callback may start the next request; it is handed over by a later Poll().
        chained = web.Get(Url("/hello"), {}, record("chained"));
    });
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!(chained && chained->isDone()) && std::chrono::steady_clock::now() < deadline) {
        poll();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(chained && chained->isDone());
    EXPECT_FALSE(slow->isDone());

    m_release.Open();
    while (!slow->isDone() && std::chrono::steady_clock::now() < deadline) {
        poll();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(slow->isDone());
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "chained", "slow"}));
    EXPECT_EQ(wrongPlace, 0);
}

TEST_F(WebRequestsTest, AbortEndsTheRequestAtOnceAndFreesItsWorker) {
    // One worker: the follow-up can only run once the aborted transfer has really stopped
    // (the held answer is never released during the test).
    WebRequests web(1);
    int abortedCalls = 0;
    WebRequestOptions patient;
    patient.timeoutSeconds = 600.0f;
    auto held = web.Get(Url("/hold"), patient, [&](const WebResult&) { ++abortedCalls; });
    ASSERT_TRUE(m_holdsStarted.WaitFor(1));

    held->Abort();
    EXPECT_TRUE(held->isDone());
    EXPECT_EQ(held->result().kind, WebErrorKind::Aborted);
    EXPECT_EQ(web.inFlightCount(), 0u);
    held->Abort();  // already done: nothing changes
    EXPECT_EQ(held->result().kind, WebErrorKind::Aborted);

    auto follow = web.Get(Url("/hello"));
    ASSERT_TRUE(PollUntilDone(web, follow));
    EXPECT_TRUE(follow->result().succeeded()) << follow->result().error;
    EXPECT_EQ(abortedCalls, 0);
    EXPECT_EQ(held->result().kind, WebErrorKind::Aborted);
}

TEST_F(WebRequestsTest, CancelAllAbortsRunningAndQueuedRequests) {
    WebRequests web(1);
    int calls = 0;
    WebRequestOptions patient;
    patient.timeoutSeconds = 600.0f;
    std::vector<std::shared_ptr<WebRequest>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(web.Get(Url("/hold"), patient, [&](const WebResult&) { ++calls; }));
    ASSERT_TRUE(m_holdsStarted.WaitFor(1));  // the first runs, the others wait for the worker

    web.CancelAll();
    for (const auto& request : held) {
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(request->result().kind, WebErrorKind::Aborted);
    }
    auto follow = web.Get(Url("/hello"));
    ASSERT_TRUE(PollUntilDone(web, follow));
    EXPECT_TRUE(follow->result().succeeded()) << follow->result().error;
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_holdsStarted.Value(), 1);  // the queued ones were never sent
}

TEST_F(WebRequestsTest, DestroyingTheManagerAbortsAndJoinsRequestsInFlight) {
    auto web = std::make_unique<WebRequests>();
    int calls = 0;
    WebRequestOptions patient;
    patient.timeoutSeconds = 600.0f;
    auto held = web->Get(Url("/hold"), patient, [&](const WebResult&) { ++calls; });
    // Finishes on a worker but is never polled.
    auto unpolled = web->Get(Url("/hello"), {}, [&](const WebResult&) { ++calls; });
    ASSERT_TRUE(m_holdsStarted.WaitFor(1));

    web.reset();
    for (const auto& request : {held, unpolled}) {
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(request->result().kind, WebErrorKind::Aborted);
        request->Abort();  // the manager is gone: must be harmless
    }
    EXPECT_EQ(calls, 0);
}

// A throwaway self-signed certificate for 127.0.0.1, written as PEM for the trust-override case.
struct SelfSigned {
    SelfSigned() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* altName =
            X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(cert, altName, -1);
        X509_EXTENSION_free(altName);
        X509_sign(cert, key, EVP_sha256());

        pemPath = (std::filesystem::temp_directory_path() /
                   ("web_requests_test_" + std::to_string(::getpid()) + ".pem"))
                      .string();
        BIO* file = BIO_new_file(pemPath.c_str(), "w");
        PEM_write_bio_X509(file, cert);
        BIO_free(file);
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
        std::filesystem::remove(pemPath);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::string pemPath;
};

TEST(WebRequestsTlsTest, UntrustedCertificatesFailVerification) {
    Log::SetEchoToStderr(false);
    SelfSigned identity;
    ASSERT_NE(identity.key, nullptr);
    httplib::SSLServer server(identity.cert, identity.key);
    ASSERT_TRUE(server.is_valid());
    server.Get("/secure", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("trusted", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serverThread([&] { server.listen_after_bind(); });
    WaitUntilRunning(server);

    struct Case {
        const char* name;
        std::string caBundlePath;
        WebErrorKind expected;
    };
    const Case cases[] = {
        {"system trust store", "", WebErrorKind::Certificate},
        {"missing CA bundle", identity.pemPath + ".missing", WebErrorKind::Certificate},
        {"the certificate itself as CA", identity.pemPath, WebErrorKind::None},
    };
    WebRequests web;
    for (const Case& c : cases) {
        WebRequestOptions options;
        options.caBundlePath = c.caBundlePath;
        options.timeoutSeconds = 10.0f;
        auto request = web.Get("https://127.0.0.1:" + std::to_string(port) + "/secure", options);
        EXPECT_TRUE(PollUntilDone(web, request)) << c.name;
        const WebResult& result = request->result();
        EXPECT_EQ(result.kind, c.expected) << c.name << ": " << result.error;
        if (c.expected == WebErrorKind::None) {
            EXPECT_EQ(result.body, "trusted");
        } else {
            EXPECT_TRUE(result.isNetworkError()) << c.name;
            EXPECT_TRUE(result.body.empty()) << c.name;
        }
    }
    server.stop();
    serverThread.join();
    Log::SetEchoToStderr(true);
}

}  // namespace
}  // namespace engine
