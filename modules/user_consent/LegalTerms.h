#pragma once
// Terms of service and privacy policy: accepted once, for the version of the text the key names.
#include "modules/user_consent/AConsentArea.h"

namespace Brisk::UserConsent {

class LegalTerms final : public AConsentArea {
public:
    static constexpr const char* LEGAL_TEXT_VERSION = "1";
    static constexpr const char* kPreferenceKey = "TOS_AND_PP_1_ACCEPTED";

    explicit LegalTerms(const UserConsentSettings& settings);

    std::string_view logName() const override { return "Legal Terms"; }
    std::string_view preferenceKey() const override { return kPreferenceKey; }
    bool defaultConsent() const override { return false; }
    // Nothing when accepted already; otherwise the question once (a refusal is asked again next call).
    engine::Task<void> ShowPopupAsync() override;
};

}  // namespace Brisk::UserConsent
