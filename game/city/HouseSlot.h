#pragma once
// One cell of a house grid. The cell takes its level from the influence of the buildings at its
// position; when it is the origin of a house it also carries that house's kind.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/BuildingInfluence.h"
#include "game/city/CityEconomy.h"
#include "game/city/IHouseAccidentState.h"
#include "game/city/Notification.h"

namespace Game {

class HouseSlot final : public engine::Component {
public:
    // Null when no house starts in this cell (empty, or covered by a bigger house of another cell).
    const HouseConfig* config() const { return m_config; }
    void SetHouseConfig(const HouseConfig* newConfig, bool animated, float animationDelay);
    // Ignored when the influence is the same as the last one.
    void SetBuildingsInfluence(const BuildingInfluence& influence, bool animated, float animationDelay);
    void SetInfluenceMultiplier(float multiplier) { m_influenceMultiplier = multiplier; }
    void SetEvolutionRequired(int evolutionNumber) { m_evolutionRequired = evolutionNumber; }
    void SetInfluenceOffset(float offset) { m_influenceOffset = offset; }

    float influenceMultiplier() const { return m_influenceMultiplier; }
    float influenceOffset() const { return m_influenceOffset; }
    int evolutionRequired() const { return m_evolutionRequired; }
    const BuildingInfluence& currentInfluenceRaw() const { return m_currentInfluenceRaw; }
    // Nothing until a building of the required evolution dominates the cell; otherwise the raw
    // influence shifted by the offset and scaled by the multiplier.
    BuildingInfluence currentInfluenceFinal() const;
    int currentPowerLevelFinal() const { return currentInfluenceFinal().powerLevel(); }
    bool hasHouse() const { return m_config != nullptr && currentPowerLevelFinal() > 0; }
    bool IsAffectedBySomeAccident() const;
    // The burning logic of this cell, if it has one (kept, never looked up per frame).
    const IHouseAccidentState* accidentState() const { return m_accident.Get(); }
    void KeepAccidentState(IHouseAccidentState* state) { m_accident = state; }

    // The model to show: none without a house kind, a burnt variant when burnt, else by level and
    // evolution. May be empty (a kind without looks).
    engine::TemplateRef GetHouseVisualPrefab() const;

    // (final influence, animated, animation delay)
    Notification<const BuildingInfluence&, bool, float> onHouseConfigChanged;
    Notification<const BuildingInfluence&, bool, float> onLevelUpdated;
    // The accident state's fire level or burnt flag changed.
    Notification<> onAccidentStateChanged;

    static void Reflect(engine::TypeBuilder<HouseSlot>& t);

protected:
    void Awake() override;

private:
    const HouseConfig* m_config = nullptr;
    float m_influenceOffset = 0;
    float m_influenceMultiplier = 1;
    int m_evolutionRequired = 0;
    BuildingInfluence m_currentInfluenceRaw;
    engine::Ref<IHouseAccidentState> m_accident;
};

}  // namespace Game
