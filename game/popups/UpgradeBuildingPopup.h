#pragma once
// The panel for a built slot: level, stars, evolution, income, radius and cars of its building,
// and its main button, which buys the next level, or at the end of an evolution merges the
// building with a twin of the same type and level. Lives hidden in the gameplay scene; opened by a
// tap on the slot. It closes itself after each star, evolution and the last level.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class Graphic;
class Image;
class ParticleEmitter;
class RectTransform;
class Text;
}  // namespace engine

namespace Brisk::ProceduralPolygons {
class ProceduralPolygon;
}

namespace Game {

class BuildingConfig;
class BuildingSlot;
class PopupAnimation;
class SimpleButtonEffects;
struct SlotProgress;

class UpgradeBuildingPopup : public engine::Component {
public:
    // Opens for the slot when a building stands on it.
    void Show(BuildingSlot& slot);
    void OnUpgradePressed();
    void OnCancelPressed();
    // Takes the building away (no money back).
    void OnDestroyPressed();
    // Level tools for testers: the level moves within 1 and the highest level.
    void OnDebugChangeLevelPressed(int levelChange);
    void OnDebugSetLevelPressed(int specificLevel);

    void UpdatePopupVisuals(bool animateValueChanges, bool uponFullStarUpgrade, bool uponEvolution);
    void UpdatePopupValues(bool animateValueChanges, bool uponFullStarUpgrade, bool uponEvolution);
    void UpdateButtonVisuals();
    // Forgets the slot.
    void CleanUp();

    bool isOpen() const;
    BuildingSlot* slot() const;
    bool isEvolving() const { return m_isEvolving; }
    // The upgrade price; 0 when the button merges, -1 at the highest level.
    float costValue() const { return m_costValue; }
    // The filled part of the level bar, 0..1.
    float levelBarFill() const { return m_levelBarFill; }

    static void Reflect(engine::TypeBuilder<UpgradeBuildingPopup>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    // The shown slot's record and type; false when the slot is gone or holds no known building.
    bool Current(SlotProgress*& record, const BuildingConfig*& type) const;
    bool FindMergePartner(std::string& partnerSlotId) const;
    void SetText(const engine::Ref<engine::Text>& text, const std::string& value, bool bounce) const;
    void SetLevelBarFill(float fill);
    void PlayDisappearance() const;
    void ApplyDebugLevel(int level);
    void OnDebugLevelUpPressed() { OnDebugChangeLevelPressed(1); }
    void OnDebugLevelDownPressed() { OnDebugChangeLevelPressed(-1); }

    engine::Ref<PopupAnimation> m_animation;
    std::string m_appearanceClip = "Appear";
    std::string m_disappearanceClip = "Disappear";
    engine::Ref<engine::GameObject> m_destroyButton;
    engine::Ref<engine::Text> m_title;
    engine::Ref<engine::Text> m_currentLevel;
    engine::Ref<engine::Text> m_upgradeCost;
    engine::Ref<engine::Text> m_currentProfit;
    engine::Ref<engine::Text> m_currentRadius;
    engine::Ref<engine::Text> m_currentCars;
    std::vector<engine::Ref<engine::Image>> m_starImages;
    engine::Color m_nonUnlockedColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Ref<Brisk::ProceduralPolygons::ProceduralPolygon> m_progressBarFront;
    float m_starDistance = 100.0f;
    engine::Ref<engine::RectTransform> m_progressBar;
    engine::Ref<engine::GameObject> m_evolutionBorder;
    std::vector<engine::Ref<engine::Graphic>> m_evolutionElements;
    std::vector<engine::Color> m_evolutionElementsColors;
    std::vector<engine::Ref<engine::RectTransform>> m_evolutionStars;
    float m_evolutionStarOffset = 60.0f;
    engine::Ref<engine::GameObject> m_evolutionDescriptionReady;
    engine::Ref<engine::GameObject> m_evolutionDescriptionNoBuilding;
    engine::Ref<engine::Text> m_evolutionDescriptionNoBuildingText;
    engine::Ref<engine::RectTransform> m_popupRect;
    float m_popupHeightDefault = 750.0f;
    float m_popupHeightEvolutionDescription = 850.0f;
    engine::Ref<SimpleButtonEffects> m_buttonEffects;
    engine::Ref<engine::ParticleEmitter> m_onAppearanceEffect;
    engine::Ref<engine::ParticleEmitter> m_onDisappearanceEffect;
    engine::Ref<engine::ParticleEmitter> m_onClickedEffect;
    float m_valuesBounceStrength = 0.25f;
    engine::Ref<engine::GameObject> m_debugButtons;

    engine::Ref<BuildingSlot> m_slot;
    bool m_isEvolving = false;
    float m_costValue = 0.0f;
    float m_levelBarFill = 0.0f;
};

}  // namespace Game
