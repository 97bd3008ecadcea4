#pragma once
// What a front-end (or a test) settles about analytics before the game starts.
#include <string>

namespace Game {

class AnalyticsStartupOptions {
public:
    // Tests and bots: both consent questions count as answered (the legal terms accepted, the
    // personalised ads as given), so no consent popup waits for a tap on a first start. Needs the
    // engine; call it before the game's start-up.
    static void AnswerConsentQuestions(bool allowPersonalizedAds);
    // Reads a local settings file (JSON: the keys, tokens and addresses of the services) over the
    // shipped analytics settings. False, with a log line, when it cannot be read.
    static bool LoadSettingsFile(const std::string& path);
    // The player's switch: when off, nothing is sent to any service from now on (kept).
    static void SetAnalyticsTurnedOff(bool off);
};

}  // namespace Game
