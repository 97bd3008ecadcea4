#pragma once
// The coin that rides on a service car's roof and gathers its earnings until the car is home. The
// incidents' Coin implements it; a car whose coin template has none earns nothing visible.
#include "engine/core/Component.h"

namespace Game {

class ICarCoin : public engine::Component {
public:
    // Hidden until `spawnDelay` seconds have passed; holds `moneyValue`.
    virtual void Init(float moneyValue, float spawnDelay) = 0;
    virtual void AddValue(float value) = 0;
    // Pays the value to the player, once.
    virtual void Collect() = 0;
    virtual bool isCollected() const = 0;
    virtual float moneyValue() const = 0;
};

}  // namespace Game
