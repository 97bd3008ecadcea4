#include "game/traffic/ServiceCar.h"

#include "engine/animation/TransformTweens.h"
#include "engine/core/GameObject.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/traffic/Parking.h"

namespace Game {

namespace {
constexpr float kDisappearTime = 1.0f;
}  // namespace

void ServiceCar::Reflect(engine::TypeBuilder<ServiceCar>& t) {
    t.Field("m_spawnTime", &ServiceCar::m_spawnTime);
}

void ServiceCar::Awake() {
    ObjectTrackerExtensions::Track<ServiceCar>(this);
}

void ServiceCar::Init(const engine::Vec3& position, Parking* home, bool immediately,
                      const std::string& buildingId) {
    parking = home;
    basePosition = position;
    buildingType = buildingId;
    if (immediately) return;
    transform().SetLocalScale(engine::Vec3(0));
    engine::DOScale(transform(), 1.0f, m_spawnTime).SetEase(engine::Ease::OutBack);
}

void ServiceCar::GoAndDieSomewhere() {
    parking.Reset();
    if (m_dismissed) return;
    m_dismissed = true;
    OnDismissed();
}

void ServiceCar::OnDismissed() {
    engine::DOKill(transform());
    engine::DOScale(transform(), 0.0f, kDisappearTime)
        .SetEase(engine::Ease::InBack)
        .OnComplete([object = engine::Ref<engine::GameObject>(&gameObject())] {
            if (engine::GameObject* o = object.Get()) engine::Object::Destroy(o);
        });
}

}  // namespace Game
