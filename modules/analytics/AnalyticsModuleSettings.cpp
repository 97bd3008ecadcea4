/*
 * Binds the analytics settings to their serialized field names, picks the values that apply to the
 * running platform, and lays a local JSON text over the loaded asset. Reflect supplies the field
 * table that ApplyOverrides reads through, with OverrideContext turning each problem into a log
 * line that names the source and the field. The platform getters decide which of the Android and
 * iOS fields count, and IsValid builds on them, so a missing key matters only for a service that
 * is switched on here. Platform choice is made anew on each call, so overrides applied later show
 * up at once.
 */
#include "modules/analytics/AnalyticsModuleSettings.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/scene/ResourceCache.h"
#include "modules/analytics/AScriptableTracker.h"
#include "modules/analytics/AnalyticsDebug.h"

namespace Brisk::Analytics {
namespace {

bool IsIos() {
    return engine::Application::Facts().platform == "IPhonePlayer";
}

// True for an empty string as well, because all_of holds on an empty range. The unsigned char
// parameter matters: isspace has undefined behaviour for negative char values, which non-ASCII
// text can produce.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Reports override problems through the module's log and resolves asset references through the
// engine's resources, like an asset file would.
class OverrideContext final : public engine::ReadContext {
public:
    explicit OverrideContext(std::string_view source) : m_source(source) {}
    // Joins the names entered so far with slashes, so a problem met after entering "a" and then
    // "b" is reported for field 'a/b'. It only logs and never throws, so one bad field does not by
    // itself stop the read.
    void Error(std::string_view message) override {
        std::string field;
        for (const std::string& part : m_path) field += (field.empty() ? "" : "/") + part;
        AnalyticsDebug::LogError("Settings from " + m_source + ", field '" + field +
                                 "': " + std::string(message) + " (skipped)");
    }
    // An override text brings no objects of its own, so a local object id resolves to nothing.
    engine::Object* ResolveLocal(int) override { return nullptr; }
    // Logs the loader's reason on failure and still returns the null pointer, so whoever asked for
    // the asset must cope with null.
    std::shared_ptr<const engine::Asset> LoadAsset(const std::string& path) override {
        std::string why;
        auto asset = engine::Engine::Get().resources().LoadAsset(path, &why);
        if (!asset) Error(why);
        return asset;
    }
    std::shared_ptr<const engine::Template> LoadTemplate(const std::string& path) override {
        std::string why;
        auto found = engine::Engine::Get().resources().LoadTemplate(path, &why);
        if (!found) Error(why);
        return found;
    }
    void EnterField(std::string_view name) override { m_path.emplace_back(name); }
    void LeaveField() override {
        // Calling pop_back on an empty vector is undefined, so an unmatched leave is ignored.
        if (!m_path.empty()) m_path.pop_back();
    }

private:
    std::string m_source;
    std::vector<std::string> m_path;
};

}  // namespace

void AnalyticsModuleSettings::Reflect(engine::TypeBuilder<AnalyticsModuleSettings>& t) {
    using S = AnalyticsModuleSettings;
    // These strings are the keys that override files use, so renaming one breaks existing files
    // even when the member keeps its name. A new setting needs an entry here, or ApplyOverrides
    // cannot reach it.
    t.Field("maxSessionPauseTime", &S::maxSessionPauseTime)
        .Field("enableAmplitudeAndroid", &S::enableAmplitudeAndroid)
        .Field("enableAmplitudeIos", &S::enableAmplitudeIos)
        .Field("amplitudeApiKey", &S::amplitudeApiKey)
        .Field("enableAmplitudeLogs", &S::enableAmplitudeLogs)
        .Field("trackCarrier", &S::trackCarrier)
        .Field("trackAdvertisingId", &S::trackAdvertisingId)
        .Field("trackCity", &S::trackCity)
        .Field("trackIPAddress", &S::trackIPAddress)
        .Field("trackIDFV", &S::trackIDFV)
        .Field("trackIDFA", &S::trackIDFA)
        .Field("trackCountry", &S::trackCountry)
        .Field("enableFirebaseAndroid", &S::enableFirebaseAndroid)
        .Field("enableFirebaseIOS", &S::enableFirebaseIOS)
        .Field("enableAdjustAndroid", &S::enableAdjustAndroid)
        .Field("enableAdjustIos", &S::enableAdjustIos)
        .Field("adjustIosAppToken", &S::adjustIosAppToken)
        .Field("adjustAndroidAppToken", &S::adjustAndroidAppToken)
        .Field("adjustEnvironment", &S::adjustEnvironment)
        .Field("adjustLogLevel", &S::adjustLogLevel)
        .Field("adjustSigSdkFile", &S::adjustSigSdkFile)
        .Field("maxWaitForInstallParameters", &S::maxWaitForInstallParameters)
        .Field("simulateDelayForInstallParameters", &S::simulateDelayForInstallParameters)
        .Field("trackers", &S::trackers)
        .Field("amplitudeServerUrl", &S::amplitudeServerUrl)
        .Field("adjustServerUrl", &S::adjustServerUrl)
        .Field("adjustApiToken", &S::adjustApiToken)
        .Field("firebaseServerUrl", &S::firebaseServerUrl)
        .Field("firebaseAppId", &S::firebaseAppId)
        .Field("firebaseApiSecret", &S::firebaseApiSecret)
        .Field("requestTimeoutSeconds", &S::requestTimeoutSeconds);
}

bool AnalyticsModuleSettings::isAmplitudeEnabled() const {
    return IsIos() ? enableAmplitudeIos : enableAmplitudeAndroid;
}

bool AnalyticsModuleSettings::isFirebaseEnabled() const {
    return IsIos() ? enableFirebaseIOS : enableFirebaseAndroid;
}

bool AnalyticsModuleSettings::isAdjustEnabled() const {
    return IsIos() ? enableAdjustIos : enableAdjustAndroid;
}

// The reference points into this object, so it must not outlive the settings, and its text changes
// when overrides are applied.
const std::string& AnalyticsModuleSettings::adjustAppToken() const {
    return IsIos() ? adjustIosAppToken : adjustAndroidAppToken;
}

bool AnalyticsModuleSettings::IsValid(std::vector<std::string>& errors) const {
    // The list is rebuilt on every call and then copied over the caller's vector, replacing
    // whatever that held. Although const, the method writes m_errors, so concurrent calls on one
    // object would race.
    m_errors.clear();
    if (isAmplitudeEnabled() && IsBlank(amplitudeApiKey)) m_errors.emplace_back("Invalid Amplitude key");
    if (isAdjustEnabled() && IsBlank(adjustAppToken()))
        m_errors.emplace_back("Adjust app token cannot be empty");
    errors = m_errors;
    return m_errors.empty();
}

bool AnalyticsModuleSettings::ApplyOverrides(std::string_view jsonText, std::string_view sourceName) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so takes the same exit as a valid array or number.
    const nlohmann::json parsed = nlohmann::json::parse(jsonText, nullptr, false);
    if (!parsed.is_object()) {
        AnalyticsDebug::LogError("Settings from " + std::string(sourceName) +
                                 " are not a JSON object; keeping the built-in settings");
        return false;
    }
    OverrideContext context(sourceName);
    // Reads in place: with {"maxSessionPauseTime": 60} that field becomes 60 and the others keep
    // their values. The result is true even if single fields were skipped.
    engine::ReadStruct(parsed, engine::TypeOf<AnalyticsModuleSettings>(), this, context);
    return true;
}

// Empty values are left out because a mask for an empty string would match everywhere. Both
// platforms' Adjust tokens are included whichever one is in use, and a new secret field must be
// added to this list to be masked.
std::vector<std::string> AnalyticsModuleSettings::secrets() const {
    std::vector<std::string> found;
    for (const std::string* secret : {&amplitudeApiKey, &adjustIosAppToken, &adjustAndroidAppToken,
                                      &adjustApiToken, &firebaseAppId, &firebaseApiSecret})
        if (!secret->empty()) found.push_back(*secret);
    return found;
}

}  // namespace Brisk::Analytics
