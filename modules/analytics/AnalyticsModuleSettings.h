#pragma once
// The analytics settings asset ("Analytics/Settings"): which services are on, their keys and
// addresses, the session and install-parameter timings, and the trackers. Keys and tokens are
// never committed with the asset; a local settings file supplies them (ApplyOverrides).
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

namespace Brisk::Analytics {

class AScriptableTracker;

enum class AdjustEnvironment : int32_t { Sandbox = 0, Production = 1 };
enum class AdjustLogLevel : int32_t {
    Verbose = 1,
    Debug = 2,
    Info = 3,
    Warn = 4,
    Error = 5,
    Assert = 6,
    Suppress = 7
};

class AnalyticsModuleSettings : public engine::Asset {
public:
    static constexpr const char* kResourcePath = "Analytics/Settings";

    float maxSessionPauseTime = 300;  // seconds a pause may last before the session is complete
    bool enableAmplitudeAndroid = true;
    bool enableAmplitudeIos = true;
    std::string amplitudeApiKey;
    bool enableAmplitudeLogs = false;
    bool trackCarrier = false;
    bool trackAdvertisingId = true;
    bool trackCity = true;
    bool trackIPAddress = true;
    bool trackIDFV = true;
    bool trackIDFA = true;
    bool trackCountry = true;
    bool enableFirebaseAndroid = false;
    bool enableFirebaseIOS = false;
    bool enableAdjustAndroid = true;
    bool enableAdjustIos = true;
    std::string adjustIosAppToken;
    std::string adjustAndroidAppToken;
    AdjustEnvironment adjustEnvironment = AdjustEnvironment::Sandbox;
    AdjustLogLevel adjustLogLevel = AdjustLogLevel::Verbose;
    std::string adjustSigSdkFile;  // an editor-side file; not read at run time
    float maxWaitForInstallParameters = 10;
    float simulateDelayForInstallParameters = 0;
    std::vector<engine::AssetRef<AScriptableTracker>> trackers;

    // Where the services are reached, and the secrets that only a local settings file holds.
    std::string amplitudeServerUrl = "https://api2.amplitude.com";
    std::string adjustServerUrl = "https://s2s.adjust.com";
    std::string adjustApiToken;  // the S2S security token, sent as a Bearer token when set
    std::string firebaseServerUrl = "https://www.google-analytics.com";
    std::string firebaseAppId;
    std::string firebaseApiSecret;
    float requestTimeoutSeconds = 15;

    static constexpr const char* kGoogleServicesFileAndroid = "google-services.json";
    static constexpr const char* kGoogleServicesFileIos = "GoogleService-Info.plist";

    // The switches of the platform the game runs on (iOS fields on "IPhonePlayer", else Android's).
    bool isAmplitudeEnabled() const;
    bool isFirebaseEnabled() const;
    bool isAdjustEnabled() const;
    const std::string& adjustAppToken() const;

    // Editor-side check: fills errors and returns true when there are none.
    bool IsValid(std::vector<std::string>& errors) const;

    // Reads a JSON object of field values over these settings (a local file with keys and
    // addresses). Unknown or mistyped fields are logged and skipped; false when the text is not a
    // JSON object at all.
    bool ApplyOverrides(std::string_view jsonText, std::string_view sourceName);
    // The keys and tokens set here, for masking in logs.
    std::vector<std::string> secrets() const;

    static void Reflect(engine::TypeBuilder<AnalyticsModuleSettings>& t);

private:
    mutable std::vector<std::string> m_errors;
};

}  // namespace Brisk::Analytics

namespace engine {
template <>
struct EnumNames<Brisk::Analytics::AdjustEnvironment> {
    static constexpr EnumName kNames[] = {{"Sandbox", 0}, {"Production", 1}};
};
template <>
struct EnumNames<Brisk::Analytics::AdjustLogLevel> {
    static constexpr EnumName kNames[] = {{"Verbose", 1}, {"Debug", 2},  {"Info", 3},    {"Warn", 4},
                                          {"Error", 5},   {"Assert", 6}, {"Suppress", 7}};
};
}  // namespace engine
