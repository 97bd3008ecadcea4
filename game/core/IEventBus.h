#pragma once
// Typed, synchronous notifications between parts of the game that do not know each other.
#include <memory>

#include "game/core/DefaultSubscription.h"
#include "game/core/EventType.h"
#include "game/core/ISubscription.h"

namespace Game {

class IEventBus {
public:
    virtual ~IEventBus() = default;

    // Throws std::invalid_argument naming "subscriptionHandler" when the handler is empty. The same
    // handler subscribed twice is called twice per post.
    template <class T>
    std::shared_ptr<ISubscription> Subscribe(EventHandler<T> subscriptionHandler) {
        if (!subscriptionHandler) detail::ThrowArgumentNull("subscriptionHandler");
        auto subscription = std::make_shared<DefaultSubscription<T>>(std::move(subscriptionHandler));
        Attach(EventType::Of<T>(), subscription);
        return subscription;
    }

    // Delivers the event to the subscribers of T, synchronously, in subscription order.
    template <class T>
    void Post(const T& someEvent) {
        PostErased(EventType::Of<T>(), &someEvent);
    }

protected:
    virtual void Attach(EventType type, std::shared_ptr<DefaultSubscriptionBase> subscription) = 0;
    virtual void PostErased(EventType type, const void* someEvent) = 0;
};

}  // namespace Game
