/*
 * Sends the module's messages to the engine log, masking each text on the way. The secrets sit in
 * one process-wide list that AddSecret fills and ForgetSecrets empties, so a text is masked only
 * against the secrets registered before it is logged.
 */
#include "modules/analytics/AnalyticsDebug.h"

#include <algorithm>
#include <vector>

#include "engine/platform/Log.h"

namespace Brisk::Analytics {
namespace {

std::vector<std::string>& Secrets() {
    static std::vector<std::string> secrets;
    return secrets;
}

void Write(engine::LogLevel level, std::string_view message) {
    std::string line(AnalyticsDebug::kPrefix);
    line += AnalyticsDebug::Masked(message);
    engine::Log::Write(level, line);
}

}  // namespace

void AnalyticsDebug::Log(std::string_view message) {
    Write(engine::LogLevel::Info, message);
}

void AnalyticsDebug::LogWarning(std::string_view message) {
    Write(engine::LogLevel::Warning, message);
}

void AnalyticsDebug::LogError(std::string_view message) {
    Write(engine::LogLevel::Error, message);
}

void AnalyticsDebug::LogException(const std::exception_ptr& failure) {
    engine::Log::Exception(Masked(engine::DescribeException(failure)));
}

void AnalyticsDebug::AddSecret(std::string_view secret) {
    // An empty secret would match at every position, and the loop in Masked would go on inserting
    // asterisks without end.
    if (secret.empty()) return;
    auto& secrets = Secrets();
    if (std::find(secrets.begin(), secrets.end(), secret) == secrets.end()) secrets.emplace_back(secret);
    // Longest first, so a secret that contains another is masked whole.
    std::sort(secrets.begin(), secrets.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

void AnalyticsDebug::ForgetSecrets() {
    Secrets().clear();
}

std::string AnalyticsDebug::Masked(std::string_view text) {
    std::string out(text);
    for (const std::string& secret : Secrets()) {
        // Resumes behind the three characters just written, so a replacement is not matched again.
        // With the secret "abcd", "x=abcd;" becomes "x=***;" and the search goes on at index 5.
        for (size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + 3))
            out.replace(at, secret.size(), "***");
    }
    return out;
}

}  // namespace Brisk::Analytics
