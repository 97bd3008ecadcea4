#pragma once
// The popup of the shipped templates: buttons bound to Accept, Deny or Cancel in data; the back key
// gives the answer set in m_backKeyAnswer ("None" keeps the popup open). Its own event system runs
// only when no other one does.
#include "engine/scene/TypeRegistry.h"
#include "modules/user_consent/AUserConsentPopup.h"

namespace engine {
class EventSystem;
}

namespace Brisk::UserConsent {

class UserConsentPopup final : public AUserConsentPopup {
public:
    enum class BackKeyAnswer : int32_t { None = -1, DENY = 0, ACCEPT = 1, CANCEL = 2 };

    void Accept() { Close(EConsent::ACCEPT); }
    void Deny() { Close(EConsent::DENY); }
    void Cancel() { Close(EConsent::CANCEL); }

    static void Reflect(engine::TypeBuilder<UserConsentPopup>& t);

protected:
    void OnEnable() override;
    void Update() override;

private:
    BackKeyAnswer m_backKeyAnswer = BackKeyAnswer::None;
    engine::Ref<engine::EventSystem> m_eventSystem;
};

}  // namespace Brisk::UserConsent

namespace engine {
template <>
struct EnumNames<Brisk::UserConsent::UserConsentPopup::BackKeyAnswer> {
    static constexpr EnumName kNames[] = {{"None", -1}, {"DENY", 0}, {"ACCEPT", 1}, {"CANCEL", 2}};
};
}  // namespace engine
