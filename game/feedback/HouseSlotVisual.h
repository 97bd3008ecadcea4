#pragma once
// What a house cell shows: a lawn while it has no house, else the model of its house for its level
// and the evolution of the building that dominates it (or a burnt look). Each kind of house keeps
// the turn it first got on this cell.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "game/feedback/VisualAnimation.h"

namespace engine {
class ParticleEmitter;
}

namespace Game {

class HouseConfig;
class HouseSlot;
class IHouseAccidentState;
struct BuildingInfluence;

class HouseSlotVisual : public engine::Component {
public:
    // Removes the shown model and places the current target model, turned for its kind.
    void SetCurrentVisualModel();
    void PlayOnLeveledEffect();
    // The model template shown; empty when none.
    const engine::TemplateRef& currentPrefab() const { return m_currentPrefab; }
    engine::Transform* buildingContainer() const { return m_buildingContainer.Get(); }
    bool isChangePending() const { return m_pendingDelay >= 0 || m_animation.isPlaying(); }

    static void Reflect(engine::TypeBuilder<HouseSlotVisual>& t);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    HouseSlot* houseSlot() const;
    const IHouseAccidentState* accident() const;
    bool IsBurnt() const;
    void Refresh(bool animated, float delay);
    void PlayChangeClip();
    void UpdateMarkers(bool hasModel) const;
    void OnAccidentStateChanged();
    engine::Quat TurnOf(const HouseConfig* kind);

    engine::Ref<HouseSlot> m_houseSlot;
    engine::Ref<IHouseAccidentState> m_burningHouseLogic;
    engine::Ref<engine::GameObject> m_emptyBuildingMarker;
    engine::Ref<engine::GameObject> m_nonEmptyBuildingMarker;
    engine::Ref<engine::Transform> m_buildingContainer;
    std::string m_createdClip = VisualAnimation::kCreated;
    std::string m_upgradedClip = VisualAnimation::kUpgraded;
    std::string m_destroyedClip = VisualAnimation::kDestroyed;
    engine::Ref<engine::ParticleEmitter> m_onLeveledEffect;

    engine::TemplateRef m_currentPrefab;
    engine::Ref<engine::GameObject> m_currentModel;  // the instance shown, of this template
    const engine::Template* m_currentModelTemplate = nullptr;
    // The turn each kind got when it first stood here; a cell sees few kinds, so they are kept in
    // place (a new kind allocates nothing) and only a long history spills over.
    std::array<std::pair<const HouseConfig*, engine::Quat>, 6> m_turns{};
    size_t m_turnCount = 0;
    std::vector<std::pair<const HouseConfig*, engine::Quat>> m_moreTurns;
    VisualAnimation m_animation;
    float m_pendingDelay = -1;
    bool m_lastBurnt = false;
    engine::Ref<HouseSlot> m_listenedSlot;
    int m_levelListener = 0;
    int m_configListener = 0;
    int m_accidentListener = 0;
};

}  // namespace Game
