/*
 * Turns fire levels into a flame intensity that slides towards a goal instead of jumping.
 * SetFireLevel sets the goal and starts the motion; Tick then moves the intensity on each call
 * until it arrives. A living fire goes back to Idle there, while one that is out lingers first and
 * then has its effect switched off. The smoke of SetBurnt stands apart from these phases and needs
 * no ticks from here.
 */
#include "game/incidents/BurningVisuals.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/ParticleEmitter.h"
#include "game/city/HouseSlot.h"
#include "game/economy/HouseConfig.h"
#include "game/incidents/BurningEffect.h"
#include "game/incidents/TransformExtensions.h"
#include "game/sound/SoundManager.h"

namespace Game {

namespace {
// The flames stay this long after the fire is out, dying down.
constexpr float kLinger = 2.0f;
constexpr float kClose = 0.01f;
}  // namespace

void BurningVisuals::Reflect(engine::TypeBuilder<BurningVisuals>& t) {
    t.Field("m_burning", &BurningVisuals::m_burning)
        .Field("m_fireStoppedSound", &BurningVisuals::m_fireStoppedSound)
        .Field("m_smoke", &BurningVisuals::m_smoke)
        .Field("m_minVisualIntensity", &BurningVisuals::m_minVisualIntensity)
        .Field("m_maxVisualIntensity", &BurningVisuals::m_maxVisualIntensity)
        .Field("m_fireIncreaseSpeed", &BurningVisuals::m_fireIncreaseSpeed);
}

void BurningVisuals::Awake() {
    m_houseSlot = GetComponent<HouseSlot>();
}

bool BurningVisuals::effectActive() const {
    const BurningEffect* effect = m_burning.Get();
    return effect && effect->gameObject().activeSelf();
}

void BurningVisuals::SetFireLevel(int value, int maxValue) {
    if (value == m_fireLevel) return;
    const HouseSlot* slot = m_houseSlot.Get();
    // Returns before m_fireLevel is changed, so a later call with the same level is not mistaken
    // for a repeat.
    if (!slot || !slot->config()) return;
    // The size is measured only as a fire begins and kept while it burns. It is the shorter ground
    // side of the block, at least 1: a 2 by 3 block gives 2.
    if (m_fireLevel == 0) {
        const Vector3Int block = slot->config()->blockSize;
        m_fireSize = static_cast<float>(std::max(1, std::min(block.x, block.z)));
    }
    const bool wasBurning = m_fireLevel > 0;
    m_fireLevel = value;
    if (wasBurning && value <= 0 && !m_fireStoppedSound.empty()) SoundManager::PlayIfAny(m_fireStoppedSound);
    // The share of the top level is mapped between the two intensities. With the defaults 0.3 and
    // 1 and a top level of 3, level 1 gives 0.3 + 1/3 * 0.7, about 0.53, level 2 about 0.77 and
    // level 3 gives 1. Level 0 skips the minimum and goes to 0.
    m_destinationVisualEffectIntensity =
        value <= 0 ? 0.0f
                   : m_minVisualIntensity +
                         std::clamp(static_cast<float>(value) / static_cast<float>(std::max(1, maxValue)),
                                    0.0f, 1.0f) *
                             (m_maxVisualIntensity - m_minVisualIntensity);
    BurningEffect* effect = m_burning.Get();
    if (!effect) return;
    // Also ends a lingering phase, so flames that catch again are not switched off by the old
    // countdown.
    m_phase = Phase::Moving;
    // Only an effect that is off starts from zero; one still dying down keeps its place and
    // intensity and grows from there. Place, size and intensity are set before it is switched on,
    // so it does not appear with those of the last fire.
    if (value > 0 && !effect->gameObject().activeSelf()) {
        m_visualEffectIntensity = 0;
        // Placed over the house as it stands now, its own flames left out of the box.
        effect->transform().SetPosition(
            TransformExtensions::GetTopPointOfBoundingBoxMesh(transform(), &effect->transform()));
        effect->SetSize(m_fireSize);
        effect->SetIntensity(0);
        effect->gameObject().SetActive(true);
        m_phase = Phase::FirstFrame;
    }
}

void BurningVisuals::SetBurnt(bool burnt) {
    engine::ParticleEmitter* smoke = m_smoke.Get();
    if (!smoke) return;
    if (burnt) {
        smoke->transform().SetPosition(
            TransformExtensions::GetTopPointOfBoundingBoxMesh(transform(), &smoke->transform()));
        smoke->gameObject().SetActive(true);
        smoke->Play();
    } else {
        smoke->Stop();
        smoke->Clear();
        smoke->gameObject().SetActive(false);
    }
}

void BurningVisuals::Apply() {
    if (BurningEffect* effect = m_burning.Get()) effect->SetIntensity(m_visualEffectIntensity);
}

void BurningVisuals::Tick(float dt) {
    switch (m_phase) {
        case Phase::Idle:
            return;
        // Lets one tick pass at intensity 0 after the effect is switched on; the growth begins
        // with the next.
        case Phase::FirstFrame:
            m_phase = Phase::Moving;
            return;
        case Phase::Moving: {
            const float goal = m_destinationVisualEffectIntensity;
            const float step = m_fireIncreaseSpeed * dt;
            // Snaps to the goal when one step would reach or pass it, so a long frame cannot make
            // the intensity swing around it. At the default speed of 0.5 a second, going from 0 to
            // 0.53 takes about 1.1 seconds.
            if (std::abs(goal - m_visualEffectIntensity) <= std::max(kClose, step)) {
                m_visualEffectIntensity = goal;
                Apply();
                if (m_fireLevel <= 0) {
                    m_phase = Phase::Lingering;
                    m_lingerLeft = kLinger;
                } else {
                    m_phase = Phase::Idle;
                }
                return;
            }
            m_visualEffectIntensity += goal > m_visualEffectIntensity ? step : -step;
            Apply();
            return;
        }
        case Phase::Lingering:
            m_lingerLeft -= dt;
            if (m_lingerLeft > 0) return;
            // Switching it off is also what makes the next fire take the fresh start in
            // SetFireLevel.
            if (BurningEffect* effect = m_burning.Get()) effect->gameObject().SetActive(false);
            m_phase = Phase::Idle;
            return;
    }
}

}  // namespace Game
