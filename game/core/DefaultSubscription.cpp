#include "game/core/DefaultSubscription.h"

#include <stdexcept>
#include <string>

#include "game/core/DefaultEventBus.h"

namespace Game {

namespace detail {
void ThrowArgumentNull(const char* parameterName) {
    throw std::invalid_argument(std::string("Value cannot be null: ") + parameterName);
}
}  // namespace detail

bool DefaultSubscriptionBase::Unsubscribe() {
    DefaultEventBus* eventBus = m_eventBus;
    if (eventBus == nullptr) return false;
    // The bus may drop the last owner of this object: nothing below touches a member once it said yes.
    if (eventBus->Unsubscribe(m_eventType, this)) return true;
    Detach();
    return false;
}

void DefaultSubscriptionBase::Bind(DefaultEventBus* eventBus, EventType eventType) {
    m_eventBus = eventBus;
    m_eventType = eventType;
}

void DefaultSubscriptionBase::Detach() {
    m_eventBus = nullptr;
    if (m_invokeDepth == 0) ReleaseHandler();
}

}  // namespace Game
