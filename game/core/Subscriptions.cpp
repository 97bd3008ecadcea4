#include "game/core/Subscriptions.h"

namespace Game {

void Subscriptions::Add(std::shared_ptr<ISubscription> subscription) {
    if (!subscription) detail::ThrowArgumentNull("subscription");
    m_subscriptions.push_back(std::move(subscription));
}

bool Subscriptions::Unsubscribe() {
    // Taken out first: an unsubscription may reach this group again (nested groups, handlers).
    std::vector<std::shared_ptr<ISubscription>> held = std::move(m_subscriptions);
    m_subscriptions.clear();
    bool anyLive = false;
    for (const auto& subscription : held) {
        if (subscription->Unsubscribe()) anyLive = true;
    }
    return anyLive;
}

}  // namespace Game
