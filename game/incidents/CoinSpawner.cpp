/*
 * Creates coins from a template, unless one already lies too close. Both spawn methods end in
 * SpawnExactlyAt, which checks the surroundings through the tracked coins, instantiates the
 * template under the container and initialises the coin. Each outcome but a bad template is
 * counted in the incident statistics.
 */
#include "game/incidents/CoinSpawner.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/Template.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/Coin.h"
#include "game/incidents/IncidentStats.h"
#include "game/incidents/TransformExtensions.h"

namespace Game {

void CoinSpawner::Reflect(engine::TypeBuilder<CoinSpawner>& t) {
    t.Field("m_coinPrefab", &CoinSpawner::m_coinPrefab).Field("m_container", &CoinSpawner::m_container);
}

void CoinSpawner::Awake() {
    ObjectTrackerExtensions::Track<CoinSpawner>(this);
    if (!m_container) m_container = &engine::GameObject::Create("Coins")->transform();
}

bool CoinSpawner::IsAnyCoinNearby(const engine::Vec3& worldPosition, float& distanceToCoin,
                                  Coin*& nearbyCoin) {
    // Larger than the search radius, so the first coin in range replaces it. When no coin is found
    // this value is what the caller gets, so the return value has to be checked first.
    distanceToCoin = 9999999.0f;
    nearbyCoin = nullptr;
    for (Coin* coin : ObjectTracker::Get<Coin>()) {
        const float d = glm::distance(coin->transform().position(), worldPosition);
        // Keeps the closest so far: coins at 3, 1 and 2 give 3, then 1, and the last is skipped.
        // Of two at equal distance the later one wins.
        if (d > kSearchRadius || d > distanceToCoin) continue;
        distanceToCoin = d;
        nearbyCoin = coin;
    }
    return nearbyCoin != nullptr;
}

Coin* CoinSpawner::SpawnExactlyAt(const engine::Vec3& worldPosition, float moneyValue, float spawnDelay) {
    float distance = 0;
    Coin* nearby = nullptr;
    // A coin 0.5 away blocks the new one; one at exactly 0.75 doesn't. Callers must expect null.
    if (IsAnyCoinNearby(worldPosition, distance, nearby) && distance < kMinDistance) {
        engine::Log::Info("Can't spawn a coin because another one already exists somewhere very close.");
        ++IncidentStats::Current().coinsRefused;
        return nullptr;
    }
    engine::GameObject* made =
        engine::Instantiate(m_coinPrefab, m_container.Get(), worldPosition, engine::Quat(1, 0, 0, 0));
    Coin* coin = made ? made->GetComponent<Coin>() : nullptr;
    if (!coin) {
        // An object without a Coin would stay in the scene with nothing to remove it, so it is
        // destroyed here. The error is logged once per spawner, however often spawning fails.
        if (made) engine::Object::Destroy(made);
        if (!m_reportedBadTemplate)
            engine::Log::Error("[Coins] The coin template of '" + gameObject().name() + "' makes no coin");
        m_reportedBadTemplate = true;
        return nullptr;
    }
    coin->Init(moneyValue, spawnDelay);
    ++IncidentStats::Current().coinsSpawned;
    return coin;
}

Coin* CoinSpawner::SpawnAtTopPointOfBoundingBoxMesh(const engine::Transform& someTransform, float moneyValue,
                                                    float spawnDelay) {
    return SpawnExactlyAt(TransformExtensions::GetTopPointOfBoundingBoxMesh(someTransform), moneyValue,
                          spawnDelay);
}

}  // namespace Game
