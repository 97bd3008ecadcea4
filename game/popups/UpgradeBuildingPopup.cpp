/*
 * Shows one built slot's level, income, radius and cars, and runs its upgrade, merge and removal.
 * Show stores the slot in m_slot, and the other methods work from it through Current until CleanUp
 * releases it. UpdatePopupVisuals rebuilds the whole panel and leaves m_costValue and m_isEvolving
 * behind, from which UpdateButtonVisuals picks the button state each frame. A press reads the
 * record and table afresh, changes the city through SlotProgressTransitions, then either refreshes
 * the panel or plays it out and cleans up.
 */
#include "game/popups/UpgradeBuildingPopup.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/animation/TransformTweens.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/ParticleEmitter.h"
#include "game/city/BuildingSlot.h"
#include "game/city/CityServices.h"
#include "game/city/Population.h"
#include "game/city/SlotProgressExtensionsInfluence.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/core/Services.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/BuildingsConfigExtensionsCurrency.h"
#include "game/economy/Currency.h"
#include "game/economy/SlotProgressTransitions.h"
#include "game/persistence/IStorage.h"
#include "game/persistence/StorageTransaction.h"
#include "game/popups/SimpleButtonEffects.h"
#include "game/scenes/PopupAnimation.h"
#include "modules/procedural_polygons/ProceduralPolygon.h"

namespace Game {
namespace {

using Extensions = BuildingsConfigExtensionsEvolution;

void Play(const engine::Ref<engine::ParticleEmitter>& effect) {
    if (engine::ParticleEmitter* emitter = effect.Get()) emitter->Play();
}
void Stop(const engine::Ref<engine::ParticleEmitter>& effect) {
    if (engine::ParticleEmitter* emitter = effect.Get()) emitter->Stop();
}
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}
bool IsActive(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o && o->activeSelf();
}
// Moves a rect sideways only, keeping the height it was laid out at.
void SetX(engine::RectTransform& rect, float x) {
    rect.SetAnchoredPosition({x, rect.anchoredPosition().y});
}
std::string CoinText(float amount) {
    return "<sprite name=\"Coin\"> " + BigNumbers::FormatCurrency(amount, true);
}

}  // namespace

void UpgradeBuildingPopup::Reflect(engine::TypeBuilder<UpgradeBuildingPopup>& t) {
    using P = UpgradeBuildingPopup;
    t.Field("m_animation", &P::m_animation)
        .Field("m_appearanceClip", &P::m_appearanceClip)
        .Field("m_disappearanceClip", &P::m_disappearanceClip)
        .Field("m_destroyButton", &P::m_destroyButton)
        .Field("m_title", &P::m_title)
        .Field("m_currentLevel", &P::m_currentLevel)
        .Field("m_upgradeCost", &P::m_upgradeCost)
        .Field("m_currentProfit", &P::m_currentProfit)
        .Field("m_currentRadius", &P::m_currentRadius)
        .Field("m_currentCars", &P::m_currentCars)
        .Field("m_starImages", &P::m_starImages)
        .Field("m_nonUnlockedColor", &P::m_nonUnlockedColor)
        .Field("m_progressBarFront", &P::m_progressBarFront)
        .Field("m_starDistance", &P::m_starDistance)
        .Field("m_progressBar", &P::m_progressBar)
        .Field("m_evolutionBorder", &P::m_evolutionBorder)
        .Field("m_evolutionElements", &P::m_evolutionElements)
        .Field("m_evolutionElementsColors", &P::m_evolutionElementsColors)
        .Field("m_evolutionStars", &P::m_evolutionStars)
        .Field("m_evolutionStarOffset", &P::m_evolutionStarOffset)
        .Field("m_evolutionDescriptionReady", &P::m_evolutionDescriptionReady)
        .Field("m_evolutionDescriptionNoBuilding", &P::m_evolutionDescriptionNoBuilding)
        .Field("m_evolutionDescriptionNoBuildingText", &P::m_evolutionDescriptionNoBuildingText)
        .Field("m_popupRect", &P::m_popupRect)
        .Field("m_popupHeightDefault", &P::m_popupHeightDefault)
        .Field("m_popupHeightEvolutionDescription", &P::m_popupHeightEvolutionDescription)
        .Field("m_buttonEffects", &P::m_buttonEffects)
        .Field("m_onAppearanceEffect", &P::m_onAppearanceEffect)
        .Field("m_onDisappearanceEffect", &P::m_onDisappearanceEffect)
        .Field("m_onClickedEffect", &P::m_onClickedEffect)
        .Field("m_valuesBounceStrength", &P::m_valuesBounceStrength)
        .Field("m_debugButtons", &P::m_debugButtons)
        .Method("OnUpgradePressed", &P::OnUpgradePressed)
        .Method("OnCancelPressed", &P::OnCancelPressed)
        .Method("OnDestroyPressed", &P::OnDestroyPressed)
        .Method("OnDebugLevelUpPressed", &P::OnDebugLevelUpPressed)
        .Method("OnDebugLevelDownPressed", &P::OnDebugLevelDownPressed);
}

void UpgradeBuildingPopup::Awake() {
    // Tracked under its own class, which is the type NewMilestonePopup asks the tracker for when
    // it closes open upgrade popups.
    ObjectTrackerExtensions::Track<UpgradeBuildingPopup>(this);
    // Only a warning: Show and PlayDisappearance both skip the animation when the reference is
    // empty.
    if (!m_animation.IsSet())
        engine::Log::Warning("UpgradeBuildingPopup on '" + gameObject().name() +
                             "' has no animation to show it");
}

void UpgradeBuildingPopup::Update() {
    // Money and merge partners can change while the popup is open, so the button is checked again
    // each frame.
    if (m_slot.IsSet()) UpdateButtonVisuals();
}

bool UpgradeBuildingPopup::isOpen() const {
    // A held slot is the only sign of being open. CleanUp therefore closes the popup logically at
    // once, even while its disappearance is still playing.
    return m_slot.Get() != nullptr;
}

BuildingSlot* UpgradeBuildingPopup::slot() const {
    return m_slot.Get();
}

// The common gate of the methods that work on the record: true only with a live slot, a loaded
// buildings config, a known type and a built record. The outputs may already be written when it
// returns false, so callers must not use them then. The record is the slot's own, not a copy.
bool UpgradeBuildingPopup::Current(SlotProgress*& record, const BuildingConfig*& type) const {
    BuildingSlot* slot = m_slot.Get();
    const AllBuildingsConfig* all = CityServices::BuildingsConfig();
    if (!slot || !all) return false;
    record = &slot->progress();
    type = all->GetBuildingById(record->buildingId);
    return type != nullptr && record->isBuilt();
}

void UpgradeBuildingPopup::Show(BuildingSlot& slot) {
    const AllBuildingsConfig* all = CityServices::BuildingsConfig();
    const SlotProgress& record = slot.progress();
    // An empty slot has nothing to upgrade. Any slot held before is released, so the popup does
    // not go on acting for the previous building.
    if (!record.isBuilt()) {
        CleanUp();
        return;
    }
    if (!all || !all->GetBuildingById(record.buildingId)) {
        engine::Log::Error("UpgradeBuildingPopup: slot '" + slot.slotId() + "' holds the unknown building '" +
                           record.buildingId + "'; not shown");
        CleanUp();
        return;
    }
    // Set before UpdatePopupVisuals, which finds its data through m_slot and would otherwise
    // return without drawing.
    m_slot = &slot;
    // The panel wakes first: its stylizers apply their looks as they wake, and the building's
    // colours set below must come after them.
    if (PopupAnimation* animation = m_animation.Get()) animation->PlayAppearance(m_appearanceClip);
    SetActive(m_debugButtons, engine::Application::isDebugBuild());
    UpdatePopupVisuals(false, false, false);
    Play(m_onAppearanceEffect);
    Stop(m_onDisappearanceEffect);
}

void UpgradeBuildingPopup::CleanUp() {
    m_slot.Reset();
    // Reset with the slot, so a merge state does not carry over to the next building.
    m_isEvolving = false;
}

bool UpgradeBuildingPopup::FindMergePartner(std::string& partnerSlotId) const {
    const BuildingSlot* slot = m_slot.Get();
    const PlayerProgress* progress = CityServices::Progress();
    if (!slot || !progress) return false;
    std::vector<std::string> liveSlotIds;
    // The search is given the ids of the slots present in the scene as well as the saved progress.
    for (BuildingSlot* live : ObjectTracker::Get<BuildingSlot>()) liveSlotIds.push_back(live->slotId());
    return Extensions::TryToFindAnotherBuildingForEvolving(*progress, slot->slotId(), liveSlotIds,
                                                           partnerSlotId);
}

// Rebuilds the panel from the record: title, values, stars, price, descriptions, frame and destroy
// button. The price branch must come before the final UpdateButtonVisuals, which reads the
// m_costValue and m_isEvolving it sets.
void UpgradeBuildingPopup::UpdatePopupVisuals(bool animateValueChanges, bool uponFullStarUpgrade,
                                              bool uponEvolution) {
    SlotProgress* record = nullptr;
    const BuildingConfig* type = nullptr;
    if (!Current(record, type)) return;
    const BuildingsEvolutionConfig& table = CityServices::BuildingsConfig()->GetEvolutionConfig();
    const BuildingEvolutionInfo info = Extensions::GetEvolutionInfo(table, record->powerLevel);

    if (engine::Text* title = m_title.Get()) title->SetText(type->title);
    UpdatePopupValues(animateValueChanges, uponFullStarUpgrade, uponEvolution);

    if (auto* front = m_progressBarFront.Get()) {
        // The settings are read, changed and written back whole, so the polygon's other body
        // settings stay as they are.
        Brisk::ProceduralPolygons::BodySettings body = front->GetBodySettings();
        body.m_hasBody = true;
        body.m_color = type->starIconColor;
        front->SetBodySettings(body);
    }

    // The number of stars depends on the current evolution; images beyond it are hidden.
    const int starsMax = info.starsInCurrentEvolution.max;
    for (size_t i = 0; i < m_starImages.size(); ++i) {
        engine::Image* star = m_starImages[i].Get();
        if (!star) continue;
        const int index = static_cast<int>(i);
        star->gameObject().SetActive(index < starsMax);
        // Centres the row on x = 0. With 3 stars and a distance of 40 they stand at -40, 0 and 40;
        // with 4 stars at -60, -20, 20 and 60.
        if (engine::RectTransform* rect = star->rectTransform())
            SetX(*rect,
                 (static_cast<float>(index) - static_cast<float>(starsMax - 1) * 0.5f) * m_starDistance);
        star->SetColor(index < info.starsInCurrentEvolution.current ? type->starIconColor
                                                                    : m_nonUnlockedColor);
        if (!type->starIcon.empty()) star->SetSprite(type->starIcon);
    }

    bool hasPartner = false;
    std::string costText;
    if (info.isMaxLevel()) {
        costText = "MAX";
        // Negative, so UpdateButtonVisuals makes the button Inactive at the last level.
        m_costValue = -1.0f;
        m_isEvolving = false;
    } else if (info.nextLevelUpIsEvolution()) {
        costText = "EVOLVE";
        // A merge costs a second building, not money. The zero is not taken for an unavailable
        // price, because m_isEvolving sends UpdateButtonVisuals down its own branch.
        m_costValue = 0.0f;
        m_isEvolving = true;
        std::string partner;
        hasPartner = FindMergePartner(partner);
    } else {
        m_costValue = BuildingsConfigExtensionsCurrency::GetNextLevelUpgradeCost(table, *record);
        costText = CoinText(m_costValue);
        m_isEvolving = false;
    }
    if (engine::Text* cost = m_upgradeCost.Get()) cost->SetText(costText);

    // At most one of the two descriptions shows, and neither does outside a merge step.
    SetActive(m_evolutionDescriptionReady, m_isEvolving && hasPartner);
    SetActive(m_evolutionDescriptionNoBuilding, m_isEvolving && !hasPartner);
    if (engine::Text* requirement = m_evolutionDescriptionNoBuildingText.Get())
        requirement->SetText(
            fmt::format("Another level {} {} is required for merge", record->powerLevel, type->title));

    // The 1 selects the vertical axis; the panel grows to make room for the merge description.
    if (engine::RectTransform* panel = m_popupRect.Get())
        panel->SetSizeWithCurrentAnchors(
            1, m_isEvolving ? m_popupHeightEvolutionDescription : m_popupHeightDefault);

    int evolution = info.currentEvolutionNumber;
    // Right after a merge the frame still shows the evolution left behind; the next opening shows the new
    // one.
    if (uponEvolution && evolution > 1) --evolution;
    SetActive(m_evolutionBorder, evolution > 1);
    if (evolution > 1 && !m_evolutionElementsColors.empty()) {
        // The first evolution has no colour, so evolution 2 takes entry 0. Evolutions past the end
        // of the list reuse the last colour: with 3 colours, evolution 6 takes entry 2.
        const size_t colorIndex =
            std::min(static_cast<size_t>(evolution - 2), m_evolutionElementsColors.size() - 1);
        for (const auto& element : m_evolutionElements)
            if (engine::Graphic* graphic = element.Get())
                graphic->SetColor(m_evolutionElementsColors[colorIndex]);
    }
    for (size_t i = 0; i < m_evolutionStars.size(); ++i) {
        engine::RectTransform* marker = m_evolutionStars[i].Get();
        if (!marker) continue;
        const int index = static_cast<int>(i);
        // One marker for each evolution already completed: none in evolution 1, two in evolution
        // 3, set half an offset either side of the centre.
        marker->gameObject().SetActive(index < evolution - 1);
        SetX(*marker,
             (static_cast<float>(index) - static_cast<float>(evolution - 2) * 0.5f) * m_evolutionStarOffset);
    }

    const PlayerProgress* progress = CityServices::Progress();
    const bool mostRecentOfType =
        progress && record->sequence == progress->GetLastUsedBuildingSequenceNumber(record->buildingId);
    // Offered only for a building still in its first evolution that holds the last used sequence
    // number of its type.
    SetActive(m_destroyButton, evolution == 1 && mostRecentOfType);

    UpdateButtonVisuals();
}

void UpgradeBuildingPopup::SetText(const engine::Ref<engine::Text>& text, const std::string& value,
                                   bool bounce) const {
    engine::Text* label = text.Get();
    if (!label) return;
    // Compared before the new text is written, so a value that stayed the same does not bounce.
    const bool changed = label->text() != value;
    label->SetText(value);
    if (!bounce || !changed) return;
    engine::Transform& transform = label->transform();
    // Stops a bounce still running and restores full scale. Otherwise quick upgrades would start
    // each new bounce from a half-scaled label.
    engine::DOKill(transform);
    transform.SetLocalScale(engine::Vec3(1.0f));
    engine::DOPunchScale(transform, engine::Vec3(m_valuesBounceStrength), 0.25f, 4, 0.0f);
}

// Writes only the numbers and the level bar, without touching price, stars or frame. This lets
// OnUpgradePressed show the new values on a panel that is about to leave.
void UpgradeBuildingPopup::UpdatePopupValues(bool animateValueChanges, bool uponFullStarUpgrade,
                                             bool uponEvolution) {
    SlotProgress* record = nullptr;
    const BuildingConfig* type = nullptr;
    if (!Current(record, type)) return;
    const AllBuildingsConfig& all = *CityServices::BuildingsConfig();
    const BuildingsEvolutionConfig& table = all.GetEvolutionConfig();
    const BuildingEvolutionInfo info = Extensions::GetEvolutionInfo(table, record->powerLevel);

    SetText(m_currentLevel, fmt::format("Level {}", record->powerLevel), false);
    const float radius = GetBuildingInfluenceRadiusCurrentEvolution(*record, InfluenceType::Houses, all);
    SetText(m_currentRadius, fmt::format("<sprite name=\"Radius\"> {:.1f}", radius), animateValueChanges);
    const float income = BuildingsConfigExtensionsCurrency::GetMoneyIncome(
        table, record->GetSequenceNumberForBuildingIncome(table), record->powerLevel);
    SetText(m_currentProfit, CoinText(income) + "/s", animateValueChanges);
    // A level without evolution data shows 0 cars.
    const int cars = info.evolution ? info.evolution->carsCount : 0;
    SetText(m_currentCars, fmt::format("<sprite name=\"{}\"> {}", type->carTextIconName, cars),
            animateValueChanges);

    const Progress& star = info.levelsInCurrentStar;
    // Progress within the current star: 3 of 4 levels fill 0.75 of the bar. A star with no levels
    // leaves it empty instead of dividing by zero.
    float fill = star.max > 0 ? static_cast<float>(star.current) / static_cast<float>(star.max) : 0.0f;
    // Completing a star puts the new level at 0 of the next one, which would show an empty bar.
    // The bar is shown full instead, as it also is after a merge.
    if (uponEvolution || (uponFullStarUpgrade && fill < 0.0001f)) fill = 1.0f;
    SetLevelBarFill(fill);
}

void UpgradeBuildingPopup::SetLevelBarFill(float fill) {
    // The clamped value is stored even when there is no bar to resize.
    m_levelBarFill = std::clamp(fill, 0.0f, 1.0f);
    engine::RectTransform* bar = m_progressBar.Get();
    if (!bar) return;
    // The filled area grows from the bar's left edge; the polygon inside stretches with it.
    bar->SetAnchorMax(
        {bar->anchorMin().x + m_levelBarFill * (1.0f - bar->anchorMin().x), bar->anchorMax().y});
}

// Chooses the button state from what UpdatePopupVisuals last stored and from the money and
// partners of this moment.
void UpgradeBuildingPopup::UpdateButtonVisuals() {
    SlotProgress* record = nullptr;
    const BuildingConfig* type = nullptr;
    if (!Current(record, type)) return;
    SimpleButtonEffects* effects = m_buttonEffects.Get();
    using State = SimpleButtonEffects::State;
    if (m_isEvolving) {
        std::string partner;
        // Searched again on each call, since the partner may be built, upgraded or removed while
        // the popup stays open.
        const bool hasPartner = FindMergePartner(partner);
        if (effects) effects->SetState(hasPartner ? State::Active : State::Inactive);
        // Swaps the two descriptions only when one is already showing, so it never brings one up
        // by itself.
        if (IsActive(m_evolutionDescriptionReady) || IsActive(m_evolutionDescriptionNoBuilding)) {
            SetActive(m_evolutionDescriptionReady, hasPartner);
            SetActive(m_evolutionDescriptionNoBuilding, !hasPartner);
        }
        return;
    }
    if (!effects) return;
    Currency* currency = Services::Get<Currency>();
    // The order matters: the last level's -1 would otherwise pass the money test and leave the
    // button Active. A missing Currency counts as too little money.
    if (m_costValue <= 0.0f)
        effects->SetState(State::Inactive);
    else if (!currency || currency->GetMoneyAmount() < m_costValue)
        effects->SetState(State::NotEnough);
    else
        effects->SetState(State::Active);
}

// Performs the step the record is due for now: closing at the last level, a paid upgrade, or a
// merge. Price and step are worked out again here instead of being taken from the fields shown on
// screen.
void UpgradeBuildingPopup::OnUpgradePressed() {
    SlotProgress* record = nullptr;
    const BuildingConfig* type = nullptr;
    if (!Current(record, type)) return;
    Play(m_onClickedEffect);
    const BuildingsEvolutionConfig& table = CityServices::BuildingsConfig()->GetEvolutionConfig();
    const BuildingEvolutionInfo info = Extensions::GetEvolutionInfo(table, record->powerLevel);
    if (info.isMaxLevel()) {
        OnCancelPressed();
        return;
    }
    // Copied: the transitions post events whose listeners may do anything, this popup included.
    const std::string slotId = m_slot.Get()->slotId();
    // Kept from before the change, because next below describes the new level and can no longer
    // tell that a merge took place.
    const bool evolving = info.nextLevelUpIsEvolution();
    // One flush for the payment and the new level, or for both halves of a merge.
    StorageTransaction step;
    if (!evolving) {
        Currency* currency = Services::Get<Currency>();
        const float price = BuildingsConfigExtensionsCurrency::GetNextLevelUpgradeCost(table, *record);
        // Too little money ends the press here, with the level unchanged and the popup still open.
        if (!currency || !currency->TryToSpendMoney(price)) return;
        if (!SlotProgressTransitions::Upgrade(slotId)) {
            engine::Log::Error("UpgradeBuildingPopup: upgrading '" + slotId +
                               "' failed; the price is paid back");
            // Returns the same price that was taken, so a failed upgrade costs nothing.
            currency->AddMoneyFixedAmount(price);
            return;
        }
    } else {
        std::string partnerId;
        PlayerProgress* progress = CityServices::Progress();
        // Looked up at the moment of the press; the partner seen by the last frame may be gone.
        if (!progress || !FindMergePartner(partnerId)) return;
        const Population* population = ObjectTracker::GetAny<Population>();
        // Counted before the removal, as the starting point for the people the partner housed.
        const int before = population ? population->CalculateCurrentPopulation() : 0;
        // Both sequence numbers are copied out before Remove, so the choice below does not depend
        // on what it leaves in the records.
        const int survivorSequence = record->sequence;
        const int partnerSequence = progress->GetBuildingSlotProgress(partnerId).sequence;
        // The partner goes first, so the houses recompute without it and the people it housed can be counted.
        if (!SlotProgressTransitions::Remove(partnerId)) return;
        const int after = population ? population->CalculateCurrentPopulation() : 0;
        if (after < before) {
            // The people lost with the partner are moved to extraPopulation: 500 before, 460 after
            // and 10 already kept gives 50. The sum is made in 64 bits and capped, so it cannot
            // overflow int.
            const int64_t kept = static_cast<int64_t>(progress->extraPopulation) + (before - after);
            progress->extraPopulation = static_cast<int>(std::min<int64_t>(kept, INT_MAX));
        } else {
            engine::Log::Error("Population number should've reduced, wtf?");
        }
        // Looked up again by id, because record was obtained before Remove ran its listeners.
        SlotProgress& survivor = progress->GetBuildingSlotProgress(slotId);
        // The merged building carries the higher number of the pair: 3 and 7 leave 7.
        survivor.sequence = std::max(survivorSequence, partnerSequence);
        // Commits the kept people and the sequence together with the new level.
        if (!SlotProgressTransitions::Upgrade(slotId)) return;
    }
    step.Commit();

    // Read by id from the progress, not through m_slot, because a listener may have closed this
    // popup meanwhile.
    const int level =
        CityServices::Progress() ? CityServices::Progress()->GetBuildingSlotProgress(slotId).powerLevel : 0;
    const BuildingEvolutionInfo next = Extensions::GetEvolutionInfo(table, level);
    // The popup leaves after a merge, at the last level, when a star was just completed, or when
    // the next step is a merge. After an ordinary level it stays open for another tap.
    if (next.isMaxLevel() || next.levelsInCurrentStar.current == 0 || next.nextLevelUpIsEvolution() ||
        evolving) {
        // Must run before CleanUp, since the values are read through m_slot.
        UpdatePopupValues(true, true, evolving);
        PlayDisappearance();
        CleanUp();
    } else {
        // Does nothing if a listener released the slot during the upgrade, because Current then
        // fails.
        UpdatePopupVisuals(true, false, false);
    }
}

void UpgradeBuildingPopup::OnCancelPressed() {
    const BuildingSlot* slot = m_slot.Get();
    // With no slot held, a repeated cancel neither replays the animation nor the effect.
    if (!slot || slot->slotId().empty()) return;
    PlayDisappearance();
    Play(m_onDisappearanceEffect);
    CleanUp();
}

void UpgradeBuildingPopup::OnDestroyPressed() {
    const BuildingSlot* slot = m_slot.Get();
    if (!slot || !slot->progress().isBuilt()) return;
    // Copied before Remove, whose listeners may release or change the slot.
    const std::string slotId = slot->slotId();
    if (!SlotProgressTransitions::Remove(slotId)) return;
    PlayDisappearance();
    CleanUp();
}

void UpgradeBuildingPopup::OnDebugChangeLevelPressed(int levelChange) {
    const BuildingSlot* slot = m_slot.Get();
    if (!slot) return;
    // Added in 64 bits, so a large change cannot overflow; ApplyDebugLevel then brings the result
    // into the table's range.
    const int64_t level = static_cast<int64_t>(slot->progress().powerLevel) + levelChange;
    ApplyDebugLevel(static_cast<int>(std::clamp<int64_t>(level, INT_MIN, INT_MAX)));
}

void UpgradeBuildingPopup::OnDebugSetLevelPressed(int specificLevel) {
    ApplyDebugLevel(specificLevel);
}

// Sets the level directly, with no payment or merge, then saves it, tells the listeners and
// redraws the open popup.
void UpgradeBuildingPopup::ApplyDebugLevel(int level) {
    BuildingSlot* slot = m_slot.Get();
    const AllBuildingsConfig* all = CityServices::BuildingsConfig();
    if (!slot || !all || !slot->progress().isBuilt()) return;
    const int maxLevel = Extensions::GetMaxPowerLevel(all->GetEvolutionConfig());
    // The inner max keeps the upper bound at 1 or more, as std::clamp is undefined when its bounds
    // cross. With a maximum of 50, level 0 becomes 1 and 80 becomes 50.
    slot->progress().powerLevel = std::clamp(level, 1, std::max(1, maxLevel));
    if (IStorage* storage = Services::Get<IStorage>()) storage->Commit<PlayerProgress>();
    // Posted after the new level is set and committed, so listeners that read the record see the
    // new value.
    if (IEventBus* bus = CityServices::Bus()) bus->Post(OnBuildingSlotLevelChanged{slot->slotId()});
    UpdatePopupVisuals(true, false, false);
}

void UpgradeBuildingPopup::PlayDisappearance() const {
    // Plays the clip only; callers release the slot themselves with CleanUp.
    if (PopupAnimation* animation = m_animation.Get()) animation->PlayDisappearance(m_disappearanceClip);
}

}  // namespace Game
