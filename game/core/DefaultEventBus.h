#pragma once
// The game's event bus. Main thread only.
//
// Delivery walks a snapshot of the subscriptions taken when the post starts: a subscription added
// by a handler gets the next post, one removed by a handler and not reached yet is skipped.
// A handler may post the same event type again: each nesting depth has its own reusable snapshot,
// so the outer delivery carries on afterwards. Nesting deeper than kMaxNestedPosts is refused with a
// logged error, so a handler that re-posts unconditionally cannot overflow the stack.
// After the first post of a type (per depth) posting allocates nothing.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/core/IEventBus.h"

namespace Game {

class DefaultEventBus final : public IEventBus {
public:
    static constexpr int kMaxNestedPosts = 16;

    // true: a handler's exception ends the delivery and reaches the poster.
    // false: it is written to the exception log and the next handler is called.
    explicit DefaultEventBus(bool throwSubscriberExceptions);
    // Detaches every subscription, so handles that outlive the bus answer false and call nothing.
    // Must not run inside one of this bus's deliveries.
    ~DefaultEventBus() override;
    DefaultEventBus(const DefaultEventBus&) = delete;
    DefaultEventBus& operator=(const DefaultEventBus&) = delete;

    // Removes the subscription from the list of T and detaches it. False when it was not there.
    // Throws std::invalid_argument naming "subscription" for null.
    template <class T>
    bool Unsubscribe(const ISubscription* subscription) {
        return Unsubscribe(EventType::Of<T>(), subscription);
    }
    bool Unsubscribe(EventType type, const ISubscription* subscription);

    bool throwSubscriberExceptions() const { return m_throwSubscriberExceptions; }

    // Live subscriptions of T.
    template <class T>
    std::size_t SubscriberCount() const {
        const Channel* channel = FindChannel(EventType::Of<T>().key);
        return channel == nullptr ? 0 : channel->subscriptions.size();
    }
    // Whether a post of T ever needed a snapshot list (a post without subscribers creates none).
    template <class T>
    bool HasSnapshotList() const {
        const Channel* channel = FindChannel(EventType::Of<T>().key);
        return channel != nullptr && !channel->snapshots.empty();
    }

protected:
    void Attach(EventType type, std::shared_ptr<DefaultSubscriptionBase> subscription) override;
    void PostErased(EventType type, const void* someEvent) override;

private:
    using SubscriptionList = std::vector<std::shared_ptr<DefaultSubscriptionBase>>;

    // Everything about one event type, so a post costs a single lookup.
    struct Channel {
        const char* name = "";
        // Live subscriptions in subscription order. An emptied list stays.
        SubscriptionList subscriptions;
        // One reusable snapshot per nesting depth; the shared owners keep a subscription alive while
        // it is being delivered to, even if a handler drops its last handle.
        std::vector<SubscriptionList> snapshots;
        int depth = 0;
    };

    const Channel* FindChannel(TypeKey key) const;
    void Deliver(Channel& channel, std::size_t depth, const void* someEvent);

    bool m_throwSubscriberExceptions;
    // Node-based on purpose: a Channel stays put while handlers subscribe to new types.
    std::unordered_map<TypeKey, Channel> m_subscriptions;
};

}  // namespace Game
