#pragma once
// A floating, bouncing, spinning coin in the city that holds money: a tap (or, on a service car's
// roof, the car coming home) pays it once, shows the amount rising from the spot and makes the coin
// vanish. A coin may also run out unpaid after its lifetime.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/traffic/ICarCoin.h"

namespace Game {

class FeedbackEffect;
class GameplayIndicator;

class Coin : public ICarCoin {
public:
    // Hidden and not tappable until `spawnDelay` seconds have passed.
    void Init(float moneyValue, float spawnDelay) override;
    void AddValue(float value) override { m_moneyValue += value; }
    // Pays the value (if above 0) once, shows the rising text and removes the coin.
    void Collect() override;
    // The coin's tap: ignored while it is still appearing or once it is paid.
    void OnCoinClicked();

    bool isCollected() const override { return m_isCollected; }
    float moneyValue() const override { return m_moneyValue; }
    bool isSpawnDelayed() const { return m_isSpawnDelayed; }
    float lifetimePassed() const { return m_lifetimePassed; }
    // The text the rising message shows for a value.
    static std::string MessageFor(float value);

    static void Reflect(engine::TypeBuilder<Coin>& t);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Vanish();

    engine::Ref<GameplayIndicator> m_animation;
    engine::Ref<engine::Transform> m_onCollectedEffect;
    engine::TemplateRef m_messagePrefab;
    float m_messageDelay = 0.35f;
    engine::Ref<FeedbackEffect> m_onCollectedFeedbacks;
    float m_maxLifetime = -1;

    bool m_isCollected = false;
    bool m_isSpawnDelayed = false;
    float m_moneyValue = 0;
    float m_lifetimePassed = 0;
    float m_spawnDelayLeft = 0;
    float m_destroyIn = -1;  // counting down once the coin is paid or expired
};

}  // namespace Game
