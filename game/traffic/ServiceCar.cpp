/*
 * Holds what the service cars share: home, current state, roof coin and dismissal. Awake settles
 * the state, and Init, called by the parking, sets the home and may grow the car in. Earnings
 * gather in one coin until the return to the parking collects it. Dismissal clears the home first,
 * then leaves the leaving to the state, or shrinks and destroys a car that has none.
 */
#include "game/traffic/ServiceCar.h"

#include <algorithm>

#include "engine/animation/TransformTweens.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Rng.h"
#include "engine/scene/Template.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/traffic/CarState.h"
#include "game/traffic/CarStateRest.h"
#include "game/traffic/ICarCoin.h"
#include "game/traffic/Parking.h"

namespace Game {

namespace {
constexpr float kDisappearTime = 1.0f;
// The roof coin appears a moment after the money is earned, once the car has turned away.
constexpr float kRoofCoinDelay = 0.1f;
}  // namespace

void ServiceCar::Reflect(engine::TypeBuilder<ServiceCar>& t) {
    t.Field("m_spawnTime", &ServiceCar::m_spawnTime)
        .Field("m_coinPrefab", &ServiceCar::m_coinPrefab)
        .Field("m_coinMarker", &ServiceCar::m_coinMarker)
        .Field("m_randomWaitTimeInterval", &ServiceCar::m_randomWaitTimeInterval);
}

void ServiceCar::Awake() {
    ObjectTrackerExtensions::Track<ServiceCar>(this);
    // A state that came with the template is the car's state; otherwise it starts resting.
    CarState* current = GetComponent<CarState>();
    if (!current) current = gameObject().AddComponent<CarStateRest>();
    m_state = current;
}

CarState* ServiceCar::state() const {
    return m_state.Get();
}

// Only records the new state; components are neither added nor removed here.
void ServiceCar::SetState(CarState* state) {
    m_state = state;
}

ICarCoin* ServiceCar::coin() const {
    return m_coin.Get();
}

void ServiceCar::Init(const engine::Vec3& position, Parking* home, bool immediately,
                      const std::string& buildingId) {
    parking = home;
    basePosition = position;
    buildingType = buildingId;
    // The fields above are set on both paths; only the growing in is skipped, and the scale stays
    // as it was.
    if (immediately) return;
    transform().SetLocalScale(engine::Vec3(0));
    // OutBack passes full size briefly before settling at 1.
    engine::DOScale(transform(), 1.0f, m_spawnTime).SetEase(engine::Ease::OutBack);
}

void ServiceCar::OnReturnedToParking() {
    OnMoneyDelivered();
}

float ServiceCar::TimeToWait() const {
    // The interval may be authored in either order: (4, 2) gives the same range as (2, 4).
    const float low = std::min(m_randomWaitTimeInterval.x, m_randomWaitTimeInterval.y);
    const float high = std::max(m_randomWaitTimeInterval.x, m_randomWaitTimeInterval.y);
    return engine::Random::Range(low, high);
}

void ServiceCar::SetAlmostReady() {
    // A car in any state other than resting ignores the call.
    if (auto* rest = dynamic_cast<CarStateRest*>(state())) rest->SetAlmostReady();
}

// Earning 5 and then 3 before getting home makes one coin with 5 and adds 3 to it. Without a coin
// template or a marker no coin is made.
void ServiceCar::OnMoneyEarned(float amount) {
    // A coin already paid (still fading out) takes nothing more: the money would be lost with it.
    if (ICarCoin* current = coin(); current && !current->isCollected()) {
        current->AddValue(amount);
        return;
    }
    m_coin.Reset();
    engine::Transform* marker = m_coinMarker.Get();
    if (!m_coinPrefab || !marker) return;
    engine::GameObject* made =
        engine::Instantiate(m_coinPrefab, marker, marker->position(), engine::Quat(1, 0, 0, 0));
    ICarCoin* madeCoin = made ? made->GetComponent<ICarCoin>() : nullptr;
    if (!madeCoin) {
        // A template without a coin component would leave a useless object on the roof, so it is
        // removed.
        if (made) engine::Object::Destroy(made);
        return;
    }
    m_coin = madeCoin;
    madeCoin->Init(amount, kRoofCoinDelay);
}

void ServiceCar::OnMoneyDelivered() {
    if (ICarCoin* current = coin()) current->Collect();
    // The reference is dropped at once, so the next earning starts a new coin even while this one
    // is still fading.
    m_coin.Reset();
}

void ServiceCar::GoAndDieSomewhere() {
    parking.Reset();
    // A repeated call must not start the departure a second time.
    if (m_dismissed) return;
    m_dismissed = true;
    // A car with a state drives off by itself on its next frame.
    if (!state()) OnDismissed();
}

void ServiceCar::OnDismissed() {
    // A car dismissed while still growing in would otherwise have two tweens driving its scale.
    engine::DOKill(transform());
    engine::DOScale(transform(), 0.0f, kDisappearTime)
        .SetEase(engine::Ease::InBack)
        .OnComplete([object = engine::Ref<engine::GameObject>(&gameObject())] {
            if (engine::GameObject* o = object.Get()) engine::Object::Destroy(o);
        });
}

}  // namespace Game
