#include "game/core/DefaultEventBus.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/platform/Log.h"

namespace Game {

namespace {

std::string ReadableName(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? demangled : mangled;
    std::free(demangled);
    return name;
}

void LogHandlerException(const char* eventName, const char* what) {
    engine::Log::Exception("Event bus: a handler of " + ReadableName(eventName) + " threw: " + what);
}

// Keeps the nesting depth and the snapshot of one post right, also when a handler's exception
// leaves the post. Holds the list of snapshots, not one snapshot: a nested post may grow the list.
class DepthScope {
public:
    using Snapshots = std::vector<std::vector<std::shared_ptr<DefaultSubscriptionBase>>>;

    DepthScope(int& depth, Snapshots& snapshots, std::size_t index)
        : m_depth(depth), m_snapshots(snapshots), m_index(index) {
        ++m_depth;
    }
    ~DepthScope() {
        // Keeps the capacity; releases the subscriptions so unsubscribed handlers die now.
        m_snapshots[m_index].clear();
        --m_depth;
    }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& m_depth;
    Snapshots& m_snapshots;
    std::size_t m_index;
};

}  // namespace

DefaultEventBus::DefaultEventBus(bool throwSubscriberExceptions)
    : m_throwSubscriberExceptions(throwSubscriberExceptions) {}

DefaultEventBus::~DefaultEventBus() {
    // Detaching destroys handlers, whose captures may unsubscribe or subscribe in their destructors:
    // work on a detached copy until nothing is left.
    while (!m_subscriptions.empty()) {
        std::unordered_map<TypeKey, Channel> channels = std::move(m_subscriptions);
        m_subscriptions.clear();
        for (auto& [key, channel] : channels) {
            for (auto& subscription : channel.subscriptions) subscription->Detach();
        }
    }
}

void DefaultEventBus::Attach(EventType type, std::shared_ptr<DefaultSubscriptionBase> subscription) {
    auto [it, inserted] = m_subscriptions.try_emplace(type.key);
    if (inserted) it->second.name = type.name;
    subscription->Bind(this, type);
    it->second.subscriptions.push_back(std::move(subscription));
}

bool DefaultEventBus::Unsubscribe(EventType type, const ISubscription* subscription) {
    if (subscription == nullptr) detail::ThrowArgumentNull("subscription");
    auto it = m_subscriptions.find(type.key);
    if (it == m_subscriptions.end()) return false;
    SubscriptionList& list = it->second.subscriptions;
    auto found = std::find_if(list.begin(), list.end(), [subscription](const auto& candidate) {
        return static_cast<const ISubscription*>(candidate.get()) == subscription;
    });
    if (found == list.end()) return false;
    // Hold it until it is detached: erasing may drop its last owner.
    std::shared_ptr<DefaultSubscriptionBase> removed = std::move(*found);
    list.erase(found);
    removed->Detach();
    return true;
}

const DefaultEventBus::Channel* DefaultEventBus::FindChannel(TypeKey key) const {
    auto it = m_subscriptions.find(key);
    return it == m_subscriptions.end() ? nullptr : &it->second;
}

void DefaultEventBus::PostErased(EventType type, const void* someEvent) {
    auto it = m_subscriptions.find(type.key);
    if (it == m_subscriptions.end() || it->second.subscriptions.empty()) return;
    Channel& channel = it->second;
    if (channel.depth >= kMaxNestedPosts) {
        engine::Log::Error("Event bus: a post of " + ReadableName(channel.name) + " nested " +
                           std::to_string(kMaxNestedPosts) + " deep in its own delivery was dropped");
        return;
    }
    const auto depth = static_cast<std::size_t>(channel.depth);
    if (channel.snapshots.size() <= depth) channel.snapshots.emplace_back();
    channel.snapshots[depth].assign(channel.subscriptions.begin(), channel.subscriptions.end());
    DepthScope scope(channel.depth, channel.snapshots, depth);
    Deliver(channel, depth, someEvent);
}

void DefaultEventBus::Deliver(Channel& channel, std::size_t depth, const void* someEvent) {
    // Indexes, not references: a nested post may grow channel.snapshots and move the inner lists
    // (their elements stay where they are).
    for (std::size_t i = 0; i < channel.snapshots[depth].size(); ++i) {
        DefaultSubscriptionBase& subscription = *channel.snapshots[depth][i];
        if (m_throwSubscriberExceptions) {
            subscription.InvokeErased(someEvent);
            continue;
        }
        try {
            subscription.InvokeErased(someEvent);
        } catch (const std::exception& exception) {
            LogHandlerException(channel.name, exception.what());
        } catch (...) {
            LogHandlerException(channel.name, "an exception of unknown type");
        }
    }
}

}  // namespace Game
