#pragma once
// The panel that offers two building types for an empty slot, each on a card with its price, and
// a shuffle button for two other offers. It lives hidden in the gameplay scene and is opened by a
// tap on the slot; paying goes through Currency and building through SlotProgressTransitions.
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class ParticleEmitter;
}

namespace Game {

class BuildingConfig;
class CreateBuildingPopupCard;
class PopupAnimation;

class CreateBuildingPopup : public engine::Component {
public:
    // Opens for the slot unless a building already stands there.
    void Show(const std::string& slotId);
    // Two other offers (the shuffle button).
    void OnShufflePressed();
    void OnCancelPressed();
    // Pays for the type and builds it on the slot; stays open when the money is short.
    void OnBuildingSelected(const BuildingConfig& config);

    // The two offers for the slot; false (logged) when there is no building type at all.
    bool SelectBuildingOptions(const std::string& slotId, bool excludeCurrentOptions,
                               const BuildingConfig*& left, const BuildingConfig*& right,
                               bool& canShuffle) const;
    void SetupCards(bool excludeCurrentOptions);

    bool isOpen() const { return m_isOpen; }
    const std::string& slotId() const { return m_slotId; }
    CreateBuildingPopupCard* leftCard() const;
    CreateBuildingPopupCard* rightCard() const;

    static void Reflect(engine::TypeBuilder<CreateBuildingPopup>& t);

protected:
    void Awake() override;

private:
    void Forget();
    void SetCardsEnabled(bool enabled) const;
    void PlayDisappearance() const;

    engine::Ref<PopupAnimation> m_animation;
    std::string m_appearanceClip = "Appear";
    std::string m_disappearanceClip = "Disappear";
    engine::Ref<CreateBuildingPopupCard> m_leftCard;
    engine::Ref<CreateBuildingPopupCard> m_rightCard;
    engine::Ref<engine::GameObject> m_refreshButton;
    engine::Ref<engine::ParticleEmitter> m_onAppearanceEffect;
    engine::Ref<engine::ParticleEmitter> m_onDisappearanceEffect;
    engine::Ref<engine::ParticleEmitter> m_onClickedEffect;

    std::string m_slotId;
    bool m_isOpen = false;
};

}  // namespace Game
