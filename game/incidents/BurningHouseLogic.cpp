/*
 * Runs the fire of one house as a countdown. m_timer holds a random time for the present step;
 * Update counts it down, and at zero the level drops by one while cars spray, rises by one
 * otherwise, or the house burns down from the top level. Level changes go through SetVisualLevel,
 * which wakes the component, hands the level to the visuals and notifies listeners. With no fire
 * left, Update only finishes the flames and the immunity and then parks itself, so a method that
 * gives it new work has to call Wake.
 */
#include "game/incidents/BurningHouseLogic.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "game/city/HouseGrid.h"
#include "game/city/HouseSlot.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/BurningVisuals.h"
#include "game/incidents/CoinSpawner.h"
#include "game/incidents/FiresManager.h"
#include "game/incidents/IncidentHelpers.h"
#include "game/incidents/IncidentStats.h"
#include "game/incidents/IncidentValues.h"
#include "game/input/InputButtonMarker.h"

namespace Game {

namespace {
constexpr float kCoinDelay = 1.0f;
// Changed only in SetBurnt, which keeps it in step with the m_isBurnt flags of the houses.
int g_burntHouses = 0;
}  // namespace

int BurningHouseLogic::burntHousesCount() {
    return g_burntHouses;
}

// The early return keeps the shared count right: OnDestroy passes false for a house that never
// burnt too, and that must not take one away.
void BurningHouseLogic::SetBurnt(bool burnt) {
    if (burnt == m_isBurnt) return;
    m_isBurnt = burnt;
    g_burntHouses += burnt ? 1 : -1;
}

void BurningHouseLogic::OnDestroy() {
    SetBurnt(false);
}

void BurningHouseLogic::Reflect(engine::TypeBuilder<BurningHouseLogic>& t) {
    t.Field("m_houseSlot", &BurningHouseLogic::m_houseSlot)
        .Field("m_visuals", &BurningHouseLogic::m_visuals)
        .Field("m_maxFireLevel", &BurningHouseLogic::m_maxFireLevel)
        .Field("m_timeToIncrease", &BurningHouseLogic::m_timeToIncrease)
        .Field("m_timeToDestroy", &BurningHouseLogic::m_timeToDestroy)
        .Field("m_timeToExtinguish", &BurningHouseLogic::m_timeToExtinguish)
        .Field("m_timeToSpread", &BurningHouseLogic::m_timeToSpread)
        .Field("m_probabilityToSpread", &BurningHouseLogic::m_probabilityToSpread)
        .Field("m_immunityTime", &BurningHouseLogic::m_immunityTime)
        .Field("m_buttonMarker", &BurningHouseLogic::m_buttonMarker)
        .Method("OnClick", &BurningHouseLogic::OnClick);
}

void BurningHouseLogic::Awake() {
    IHouseAccidentState::Awake();
    // Tracked so the fires manager and the happiness count houses without looking them up.
    ObjectTrackerExtensions::Track<BurningHouseLogic>(this);
    if (!m_houseSlot) m_houseSlot = GetComponent<HouseSlot>();
    m_grid = gameObject().GetComponentInParent<HouseGrid>();
    // At least 1, so the level set by StartBurning is not above the top. With 1, a new fire is
    // already at the top and burns the house down when its first timer ends.
    if (m_maxFireLevel < 1) m_maxFireLevel = 1;
}

engine::Vec3 BurningHouseLogic::housePosition() const {
    return transform().position();
}

void BurningHouseLogic::ChangeFirefightersAssigned(int delta) {
    m_firefightersAssigned = std::max(0, m_firefightersAssigned + delta);
}

void BurningHouseLogic::ChangeBuildersAssigned(int delta) {
    m_buildersAssigned = std::max(0, m_buildersAssigned + delta);
}

void BurningHouseLogic::ChangeExtinguishingCars(int delta) {
    Wake();
    const int before = m_extinguishingCars;
    m_extinguishingCars = std::max(0, m_extinguishingCars + delta);
    // Only the change from no car to some draws a new time: going from 0 to 1 restarts the step,
    // going from 1 to 2 leaves it running, so a second engine does not delay the first.
    if (before == 0 && m_extinguishingCars > 0) m_timer = IncidentHelpers::RandomIn(m_timeToExtinguish);
}

void BurningHouseLogic::Wake() {
    SetUpdatesActive(true);
}

void BurningHouseLogic::ParkWhenIdle() {
    // Immunity and flames both advance in Update. Parking before they are done would leave the
    // house immune for good or freeze its flames half way.
    if (m_fireLevel > 0 || m_immunityTimer > 0) return;
    if (const BurningVisuals* visuals = m_visuals.Get(); visuals && visuals->isAnimating()) return;
    SetUpdatesActive(false);
}

void BurningHouseLogic::SetVisualLevel() {
    Wake();
    if (BurningVisuals* visuals = m_visuals.Get()) visuals->SetFireLevel(m_fireLevel, m_maxFireLevel);
    NotifyStateChanged();
}

// Looks only at whether the house burns already; burnt and immune houses are told apart by
// canBurn, which is the caller's to ask.
void BurningHouseLogic::StartBurning() {
    if (isBurning()) return;
    m_fireLevel = 1;
    ++IncidentStats::Current().firesStarted;
    SetVisualLevel();
    m_timer = IncidentHelpers::RandomIn(m_timeToIncrease);
}

void BurningHouseLogic::StopBurning() {
    if (!isBurning()) return;
    Wake();
    m_fireLevel = 0;
    SetVisualLevel();
    m_immunityTimer = m_immunityTime;
}

bool BurningHouseLogic::Rebuild() {
    if (!m_isBurnt) return false;
    Wake();
    // Cleared before the notifications below, so a listener that reads isBurnt finds the house
    // standing.
    SetBurnt(false);
    ++IncidentStats::Current().housesRebuilt;
    if (BurningVisuals* visuals = m_visuals.Get()) visuals->SetBurnt(false);
    NotifyStateChanged();
    onBurntStatusChanged.Invoke(false);
    m_immunityTimer = m_immunityTime;
    return true;
}

void BurningHouseLogic::OnClick() {
    if (isBurning() || !engine::Engine::Get().input().GetKey(engine::KeyCode::F)) return;
    // Goes through the fires manager with the slot instead of calling StartBurning here; without a
    // manager the tap does nothing.
    if (FiresManager* fires = ObjectTracker::GetAny<FiresManager>()) fires->SetOnFire(slot());
}

// Called from Update when spraying takes the last level, after the visuals have heard of level 0.
// StopBurning does not come this way, so it adds nothing to firesPutOut.
void BurningHouseLogic::PutOut() {
    Wake();
    m_immunityTimer = m_immunityTime;
    ++IncidentStats::Current().firesPutOut;
    if (CoinSpawner* spawner = ObjectTracker::GetAny<CoinSpawner>())
        spawner->SpawnAtTopPointOfBoundingBoxMesh(
            transform(), IncidentValues::BigCoin(IncidentValues::kFireRewardType), kCoinDelay);
}

void BurningHouseLogic::Update() {
    const float dt = engine::Engine::Get().deltaTime();
    // Ticked before the level is looked at, because the flames still have to die down after the
    // fire is out.
    if (BurningVisuals* visuals = m_visuals.Get(); visuals && visuals->isAnimating()) visuals->Tick(dt);
    if (m_fireLevel <= 0) {
        if (m_immunityTimer > 0) m_immunityTimer -= dt;
        ParkWhenIdle();
        return;
    }
    m_timer -= dt;
    if (m_timer > 0) return;
    // Spraying goes before growth and burning down, even at the top level. With the defaults a
    // level 3 fire needs three steps of 2 to 3 seconds, about 6 to 9 in all.
    if (m_extinguishingCars != 0) {
        m_fireLevel -= 1;
        SetVisualLevel();
        m_timer = IncidentHelpers::RandomIn(m_timeToExtinguish);
        if (m_fireLevel <= 0) {
            m_fireLevel = 0;
            PutOut();
        }
        return;
    }
    if (m_fireLevel >= m_maxFireLevel) {
        // Burnt down.
        m_fireLevel = 0;
        m_timer = 0;
        m_immunityTimer = m_immunityTime;
        SetVisualLevel();
        SetBurnt(true);
        ++IncidentStats::Current().housesBurnt;
        if (BurningVisuals* visuals = m_visuals.Get()) visuals->SetBurnt(true);
        // SetVisualLevel has notified already, but while isBurnt was still false; this second call
        // lets listeners see the burnt house.
        NotifyStateChanged();
        onBurntStatusChanged.Invoke(true);
        return;
    }
    m_fireLevel = std::min(m_maxFireLevel, m_fireLevel + 1);
    SetVisualLevel();
    // The top level has its own, separate wait. With the defaults an unsprayed house spends 8 to
    // 12 seconds on level 1, the same on level 2 and 10 to 15 on level 3, so it burns down after
    // about 26 to 39 seconds.
    m_timer = IncidentHelpers::RandomIn(m_fireLevel < m_maxFireLevel ? m_timeToIncrease : m_timeToDestroy);
}

HouseSlot* BurningHouseLogic::slot() const {
    return m_houseSlot.Get();
}

HouseGrid* BurningHouseLogic::grid() const {
    return m_grid.Get();
}

}  // namespace Game
