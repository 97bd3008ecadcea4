#pragma once
// The bus's own subscription: bound to one DefaultEventBus and one handler until unsubscribed.
#include <functional>

#include "game/core/EventType.h"
#include "game/core/ISubscription.h"

namespace Game {

class DefaultEventBus;

// Handlers take the event by const reference, so delivery never copies the record.
template <class T>
using EventHandler = std::function<void(const T&)>;

namespace detail {
// Throws std::invalid_argument naming the parameter.
[[noreturn]] void ThrowArgumentNull(const char* parameterName);
}  // namespace detail

// The part of DefaultSubscription<T> that does not depend on the event type.
class DefaultSubscriptionBase : public ISubscription {
public:
    DefaultSubscriptionBase(const DefaultSubscriptionBase&) = delete;
    DefaultSubscriptionBase& operator=(const DefaultSubscriptionBase&) = delete;

    // False when already unsubscribed (or the bus is gone); otherwise the bus's answer.
    bool Unsubscribe() final;
    bool IsSubscribed() const { return m_eventBus != nullptr; }
    // Delivers an event that must be of this subscription's type.
    virtual void InvokeErased(const void* someEvent) = 0;

protected:
    DefaultSubscriptionBase() = default;

    // Destroys the handler. Deferred while the handler runs: a handler that unsubscribes itself
    // must not destroy the callable that is executing.
    virtual void ReleaseHandler() = 0;

    class InvokeScope {
    public:
        explicit InvokeScope(DefaultSubscriptionBase& owner) : m_owner(owner) { ++m_owner.m_invokeDepth; }
        ~InvokeScope() {
            if (--m_owner.m_invokeDepth == 0 && !m_owner.IsSubscribed()) m_owner.ReleaseHandler();
        }
        InvokeScope(const InvokeScope&) = delete;
        InvokeScope& operator=(const InvokeScope&) = delete;

    private:
        DefaultSubscriptionBase& m_owner;
    };

private:
    friend class DefaultEventBus;
    void Bind(DefaultEventBus* eventBus, EventType eventType);
    // Clears the bus and the handler; from then on Invoke does nothing.
    void Detach();

    DefaultEventBus* m_eventBus = nullptr;
    EventType m_eventType;
    int m_invokeDepth = 0;
};

template <class T>
class DefaultSubscription final : public DefaultSubscriptionBase {
public:
    explicit DefaultSubscription(EventHandler<T> subscriptionHandler)
        : m_subscriptionHandler(std::move(subscriptionHandler)) {}

    // Calls the handler while subscribed; does nothing after unsubscription.
    void Invoke(const T& data) {
        if (!IsSubscribed() || !m_subscriptionHandler) return;
        InvokeScope scope(*this);
        m_subscriptionHandler(data);
    }

    void InvokeErased(const void* someEvent) override { Invoke(*static_cast<const T*>(someEvent)); }

private:
    void ReleaseHandler() override { m_subscriptionHandler = nullptr; }

    EventHandler<T> m_subscriptionHandler;
};

}  // namespace Game
