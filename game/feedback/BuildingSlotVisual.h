#pragma once
// What a building slot shows: a marker while it is locked behind a milestone, open, or built, and
// the model of its building for the stage of stars it has reached, with clips for appearing,
// upgrading and being removed.
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/feedback/VisualAnimation.h"

namespace engine {
class ParticleEmitter;
class Text;
}  // namespace engine

namespace Game {

class BuildingSlot;
class Population;
class PopulationConfig;

class BuildingSlotVisual : public engine::Component {
public:
    // Places the model of the slot's current stage in the container (removing the old one); keeps
    // the shown model when there is none.
    void SetCurrentVisualModel();
    void HideAndDestroyVisualModel();
    bool isAppearanceAnimationPlaying() const { return m_modelAnimation.IsPlaying(m_createdClip); }
    // Null when the scene gave none (then no model is shown).
    engine::Transform* buildingContainer() const;
    BuildingSlot* buildingSlot() const;
    bool appearedAsLocked() const { return m_appearedAsLocked; }
    // Seconds left before a freshly opened slot shows its marker; negative when none is due.
    float unlockDelayLeft() const { return m_unlockDelay; }
    // The message floating over the slot after a tap while it waits for its milestone; null when
    // none is showing.
    engine::GameObject* lockedMessage() const { return m_lockedMessage.Get(); }

    static void Reflect(engine::TypeBuilder<BuildingSlotVisual>& t);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateMarkers();
    void SwapModel();
    void OnLevelChanged();
    void OnUnlocked();
    void OnPopulationRecalculated(bool initialSetup);
    void OnLockedPressed();
    void ShowUnlocked();
    const PopulationConfig* config() const;

    engine::Ref<BuildingSlot> m_buildingSlot;
    engine::Ref<engine::GameObject> m_buildingMarkerLocked;
    engine::Ref<engine::GameObject> m_buildingMarkerUnlocked;
    engine::Ref<engine::GameObject> m_buildingMarkerBuilt;
    engine::Ref<engine::Transform> m_buildingContainer;
    engine::Ref<engine::Text> m_populationRequiredText;
    engine::AssetRef<PopulationConfig> m_populationConfig;
    std::string m_appearedLockedClip = VisualAnimation::kAppearedLocked;
    std::string m_appearedUnlockedClip = VisualAnimation::kAppearedUnlocked;
    std::string m_lockedToUnlockedClip = VisualAnimation::kLockedToUnlocked;
    std::string m_createdClip = VisualAnimation::kCreated;
    std::string m_upgradedClip = VisualAnimation::kUpgraded;
    std::string m_destroyedClip = VisualAnimation::kDestroyed;
    engine::Ref<engine::ParticleEmitter> m_onUnlockedEffect;
    engine::Ref<engine::ParticleEmitter> m_onLeveledEffect;
    // A floating message (WorldSpaceTextMessagePopup) that answers a tap on the locked slot.
    engine::TemplateRef m_lockedMessagePrefab;
    float m_lockedMessageHeight = 1.5f;
    bool m_appearedAsLocked = false;

    // Models and markers animate apart, so a marker clip never cuts a model swap short.
    VisualAnimation m_modelAnimation;
    VisualAnimation m_markerAnimation;
    engine::TemplateRef m_shownPrefab;
    float m_unlockDelay = -1;
    engine::Ref<BuildingSlot> m_listenedSlot;
    engine::Ref<Population> m_listenedPopulation;
    int m_levelListener = 0;
    int m_unlockListener = 0;
    int m_populationListener = 0;
    int m_lockedListener = 0;
    engine::Ref<engine::GameObject> m_lockedMessage;
};

}  // namespace Game
