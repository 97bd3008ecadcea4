#pragma once
// The root of a consent popup: its buttons call Close with the answer, once per copy; the area that
// showed it waits until then.
#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "modules/user_consent/EConsent.h"

namespace Brisk::UserConsent {

class AUserConsentPopup : public engine::Component {
public:
    // Stores the answer and ends the wait. A second call is a caller error: logged and ignored.
    void Close(EConsent consent);
    engine::Task<EConsent> WaitUntilClosed() const { return m_taskCompletion.task(); }
    EConsent consent() const { return m_consent; }
    bool isClosed() const { return m_closed; }

protected:
    // Destroyed without an answer (its scene torn down): counts as CANCEL, so nobody waits forever.
    void OnDestroy() override;

private:
    engine::TaskCompletionSource<EConsent> m_taskCompletion;
    EConsent m_consent = EConsent::CANCEL;
    bool m_closed = false;
};

}  // namespace Brisk::UserConsent
