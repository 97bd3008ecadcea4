/*
 * Settles consent answers, settings overrides and the off switch ahead of the analytics module's
 * own start. Answers go through the live consent module when there is one and otherwise into the
 * preferences it reads, while the settings file is read whole and handed to the analytics module
 * as text. Nothing here parses that text: true from LoadSettingsFile means that it was read, not
 * that it is valid JSON.
 */
#include "game/analytics/AnalyticsStartupOptions.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "modules/analytics/AnalyticsModule.h"
#include "modules/user_consent/LegalTerms.h"
#include "modules/user_consent/PersonalizedAds.h"
#include "modules/user_consent/UserConsentModule.h"

namespace Game {

namespace {
// A settings file is a few hundred bytes; anything this big is not one.
constexpr std::streamoff kMaxSettingsFileBytes = 64 * 1024;
}  // namespace

void AnalyticsStartupOptions::AnswerConsentQuestions(bool allowPersonalizedAds) {
    using Brisk::UserConsent::UserConsentModule;
    engine::Preferences& preferences = engine::Engine::Get().preferences();
    if (UserConsentModule::exists()) {
        UserConsentModule::legalTerms().SetConsent(true);
        UserConsentModule::personalizedAds().SetConsent(allowPersonalizedAds);
    } else {
        // Before start-up the module's types are not registered yet: the answers go straight to
        // where the module reads them.
        preferences.SetInt(Brisk::UserConsent::LegalTerms::kPreferenceKey, 1);
        preferences.SetInt(Brisk::UserConsent::PersonalizedAds::kPreferenceKey, allowPersonalizedAds ? 1 : 0);
    }
    // Follows both branches, so answers written directly as preferences are saved without a module
    // to do it.
    preferences.Save();
    engine::Log::Info(
        fmt::format("[Analytics] Consent answered up front: legal terms accepted, personalised ads {}",
                    allowPersonalizedAds ? "allowed" : "refused"));
}

bool AnalyticsStartupOptions::LoadSettingsFile(const std::string& path) {
    // Opened at the end (ate) so that tellg below gives the size; binary mode keeps that count
    // free of newline translation.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        engine::Log::Error(fmt::format("[Analytics] Can't read the analytics settings file '{}'", path));
        return false;
    }
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which is refused together with anything over 65536 bytes; a file
    // of exactly 65536 still passes.
    if (size < 0 || size > kMaxSettingsFileBytes) {
        engine::Log::Error(
            fmt::format("[Analytics] The analytics settings file '{}' is too large; ignored", path));
        return false;
    }
    // The position is still at the end from the size check; without this rewind the copy would
    // find nothing to read.
    in.seekg(0);
    std::ostringstream text;
    // An empty file sets the failbit of text, but str() still gives an empty string and the method
    // returns true.
    text << in.rdbuf();
    Brisk::Analytics::AnalyticsModule::SetSettingsOverrides(text.str(), "'" + path + "'");
    engine::Log::Info(
        fmt::format("[Analytics] Settings file '{}' will be read over the shipped settings", path));
    return true;
}

void AnalyticsStartupOptions::SetAnalyticsTurnedOff(bool off) {
    Brisk::Analytics::AnalyticsModule::SetTurnedOffByPlayer(off);
    engine::Log::Info(off ? "[Analytics] Turned off on this device: nothing is sent to any service"
                          : "[Analytics] Turned on again on this device");
}

}  // namespace Game
