#pragma once
// One consent question: its stored answer (an integer under its preference key, 1 for consent),
// read once per process and cached, and the popup that asks it.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/TypeRegistry.h"
#include "modules/user_consent/EConsent.h"

namespace Brisk::UserConsent {

class UserConsentSettings;
class UserConsentTracker;

class AConsentArea {
public:
    using Callback = std::function<void()>;

    AConsentArea(const UserConsentSettings& settings, engine::TemplateRef popup);
    virtual ~AConsentArea() { *m_alive = false; }
    AConsentArea(const AConsentArea&) = delete;
    AConsentArea& operator=(const AConsentArea&) = delete;

    virtual std::string_view logName() const = 0;
    virtual std::string_view preferenceKey() const = 0;
    virtual bool defaultConsent() const = 0;
    // Shows the question as this area decides.
    virtual engine::Task<void> ShowPopupAsync();

    // Shows the question and yields the answer: ACCEPT and DENY are stored, CANCEL leaves the
    // stored answer as it was. Fails (consent unchanged) when a template is missing.
    engine::Task<EConsent> ShowPopupWithResult();

    bool consent();
    // Written to the store (not flushed here) and cached.
    void SetConsent(bool consent);
    void ResetConsent() { SetConsent(defaultConsent()); }
    // Whether an answer was ever stored (a first start has none).
    bool hasStoredAnswer() const;
    bool isShowing() const { return m_showing; }

    std::vector<Callback> onOpen;
    std::vector<Callback> onClose;

    const UserConsentSettings& settings;
    UserConsentTracker& tracker;

protected:
    // False once the area is gone (the module shut down while a popup still waited): a question
    // answered after that touches nothing of it.
    std::shared_ptr<bool> aliveToken() const { return m_alive; }

private:
    static void Raise(const std::vector<Callback>& callbacks);

    engine::TemplateRef m_popup;
    std::optional<bool> m_cachedConsent;
    bool m_showing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Brisk::UserConsent
