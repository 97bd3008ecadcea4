#pragma once
// A group of subscriptions that its owner ends in one call (typically when it is disabled).
#include <memory>
#include <vector>

#include "game/core/IEventBus.h"
#include "game/core/ISubscription.h"

namespace Game {

class Subscriptions final : public ISubscription {
public:
    // Throws std::invalid_argument naming "subscription" for null.
    void Add(std::shared_ptr<ISubscription> subscription);

    // Subscribes through the bus and keeps the result; returns it too.
    template <class T>
    std::shared_ptr<ISubscription> Subscribe(IEventBus& eventBus, EventHandler<T> handler) {
        auto subscription = eventBus.Subscribe<T>(std::move(handler));
        Add(subscription);
        return subscription;
    }

    // Unsubscribes every held subscription in order and empties the group. True when any of them
    // was still live.
    bool Unsubscribe() override;

    bool empty() const { return m_subscriptions.empty(); }

private:
    std::vector<std::shared_ptr<ISubscription>> m_subscriptions;
};

}  // namespace Game
