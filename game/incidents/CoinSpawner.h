#pragma once
// Makes the coins that incidents leave in the city (a fire put out, a crime stopped). A coin is
// refused next to another one, so a burst of incidents in one spot pays once.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class Coin;

class CoinSpawner : public engine::Component {
public:
    // A coin closer than this to another one is not made.
    static constexpr float kMinDistance = 0.75f;
    // Only coins this close are looked at.
    static constexpr float kSearchRadius = 5.0f;

    // The new coin, or null when another coin is too close (logged) or the template is unusable.
    Coin* SpawnExactlyAt(const engine::Vec3& worldPosition, float moneyValue, float spawnDelay);
    Coin* SpawnAtTopPointOfBoundingBoxMesh(const engine::Transform& someTransform, float moneyValue,
                                           float spawnDelay);
    // The nearest tracked coin within the search radius (riding and vanishing ones too).
    static bool IsAnyCoinNearby(const engine::Vec3& worldPosition, float& distanceToCoin, Coin*& nearbyCoin);

    engine::Transform* container() const { return m_container.Get(); }

    static void Reflect(engine::TypeBuilder<CoinSpawner>& t);

protected:
    void Awake() override;

private:
    engine::TemplateRef m_coinPrefab;
    engine::Ref<engine::Transform> m_container;
    bool m_reportedBadTemplate = false;
};

}  // namespace Game
