#pragma once

namespace Game {

// A handle that ends a registration. Owners keep it and call Unsubscribe when they are disabled
// or destroyed; until then the handler stays reachable and keeps being called.
class ISubscription {
public:
    virtual ~ISubscription() = default;
    // True when this call ended a live registration; false when there was nothing left to end.
    virtual bool Unsubscribe() = 0;
};

}  // namespace Game
