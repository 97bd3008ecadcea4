#pragma once
// The bus subscriptions a game tracker holds while the analytics module lives.
#include <memory>
#include <vector>

#include "game/core/IEventBus.h"
#include "game/core/ISubscription.h"
#include "game/core/Services.h"

namespace Game {

class GameTrackerSubscriptions {
public:
    ~GameTrackerSubscriptions() { Clear(); }

    // Nothing when no bus is registered (a test without the game's start-up).
    template <class T>
    void Add(EventHandler<T> handler) {
        if (IEventBus* bus = Services::Get<IEventBus>())
            m_subscriptions.push_back(bus->Subscribe<T>(std::move(handler)));
    }
    void Clear() {
        for (const auto& subscription : m_subscriptions) subscription->Unsubscribe();
        m_subscriptions.clear();
    }

private:
    std::vector<std::shared_ptr<ISubscription>> m_subscriptions;
};

}  // namespace Game
