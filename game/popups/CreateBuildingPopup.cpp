/*
 * Runs one offer of two building types from opening to purchase. Show remembers the slot and fills
 * the cards through SetupCards, which takes its choice from SelectBuildingOptions. A card's build
 * press comes back through onBuildPressed to OnBuildingSelected, which charges the price and
 * builds. m_isOpen and m_slotId are set together in Show and cleared together in Forget, and the
 * button handlers do nothing while the popup is closed.
 */
#include "game/popups/CreateBuildingPopup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "engine/world/ParticleEmitter.h"
#include "game/city/BuildingSlot.h"
#include "game/city/CityServices.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/core/Services.h"
#include "game/economy/Currency.h"
#include "game/economy/SlotProgressTransitions.h"
#include "game/persistence/StorageTransaction.h"
#include "game/popups/CreateBuildingPopupCard.h"
#include "game/scenes/PopupAnimation.h"

namespace Game {
namespace {

// Effects are optional: Play and Stop skip a reference that yields no emitter.
void Play(const engine::Ref<engine::ParticleEmitter>& effect) {
    if (engine::ParticleEmitter* emitter = effect.Get()) emitter->Play();
}
void Stop(const engine::Ref<engine::ParticleEmitter>& effect) {
    if (engine::ParticleEmitter* emitter = effect.Get()) emitter->Stop();
}

}  // namespace

void CreateBuildingPopup::Reflect(engine::TypeBuilder<CreateBuildingPopup>& t) {
    t.Field("m_animation", &CreateBuildingPopup::m_animation)
        .Field("m_appearanceClip", &CreateBuildingPopup::m_appearanceClip)
        .Field("m_disappearanceClip", &CreateBuildingPopup::m_disappearanceClip)
        .Field("m_leftCard", &CreateBuildingPopup::m_leftCard)
        .Field("m_rightCard", &CreateBuildingPopup::m_rightCard)
        .Field("m_refreshButton", &CreateBuildingPopup::m_refreshButton)
        .Field("m_onAppearanceEffect", &CreateBuildingPopup::m_onAppearanceEffect)
        .Field("m_onDisappearanceEffect", &CreateBuildingPopup::m_onDisappearanceEffect)
        .Field("m_onClickedEffect", &CreateBuildingPopup::m_onClickedEffect)
        .Method("OnShufflePressed", &CreateBuildingPopup::OnShufflePressed)
        .Method("OnCancelPressed", &CreateBuildingPopup::OnCancelPressed);
}

CreateBuildingPopupCard* CreateBuildingPopup::leftCard() const {
    return m_leftCard.Get();
}

CreateBuildingPopupCard* CreateBuildingPopup::rightCard() const {
    return m_rightCard.Get();
}

void CreateBuildingPopup::Awake() {
    ObjectTrackerExtensions::Track<CreateBuildingPopup>(this);
    for (CreateBuildingPopupCard* card : {m_leftCard.Get(), m_rightCard.Get()}) {
        if (!card) {
            engine::Log::Error("CreateBuildingPopup on '" + gameObject().name() + "' is missing a card");
            continue;
        }
        // The listener captures a Ref instead of this and resolves it on each press, so a popup
        // that no longer resolves is skipped rather than called through a dangling pointer.
        card->onBuildPressed.AddListener(
            [handle = engine::Ref<CreateBuildingPopup>(this)](const BuildingConfig& c) {
                if (CreateBuildingPopup* popup = handle.Get()) popup->OnBuildingSelected(c);
            });
    }
    if (!m_animation.IsSet())
        engine::Log::Warning("CreateBuildingPopup on '" + gameObject().name() +
                             "' has no animation to show it");
}

void CreateBuildingPopup::Show(const std::string& slotId) {
    PlayerProgress* progress = CityServices::Progress();
    // Without progress there is no way to tell whether the slot is free, so that case is refused
    // like a built slot. Forget also clears a slot left from an earlier Show.
    if (!progress || progress->GetBuildingSlotProgress(slotId).isBuilt()) {
        Forget();
        return;
    }
    m_slotId = slotId;
    m_isOpen = true;
    // The panel wakes first, so the looks its parts apply as they wake come before the cards' own.
    if (PopupAnimation* animation = m_animation.Get()) animation->PlayAppearance(m_appearanceClip);
    SetupCards(false);
    Play(m_onAppearanceEffect);
    Stop(m_onDisappearanceEffect);
}

// Used both on opening (false) and on shuffling (true). The options are dereferenced only when
// offered is true, which guarantees that both are non-null; otherwise the cards are disabled and
// the refresh button is hidden.
void CreateBuildingPopup::SetupCards(bool excludeCurrentOptions) {
    const BuildingConfig* left = nullptr;
    const BuildingConfig* right = nullptr;
    bool canShuffle = false;
    const bool offered = SelectBuildingOptions(m_slotId, excludeCurrentOptions, left, right, canShuffle);
    CreateBuildingPopupCard* leftCard = m_leftCard.Get();
    CreateBuildingPopupCard* rightCard = m_rightCard.Get();
    if (offered && leftCard) leftCard->Init(*left);
    if (offered && rightCard) rightCard->Init(*right);
    SetCardsEnabled(offered);
    if (engine::GameObject* refresh = m_refreshButton.Get()) refresh->SetActive(offered && canShuffle);
}

// Picks in order of preference: two predefined options of the slot, one predefined option plus a
// random type, or two random types. On true, left and right are both set, possibly to the same
// type; on false both are null. They point at the configs themselves, not at copies.
bool CreateBuildingPopup::SelectBuildingOptions(const std::string& slotId, bool excludeCurrentOptions,
                                                const BuildingConfig*& left, const BuildingConfig*& right,
                                                bool& canShuffle) const {
    left = right = nullptr;
    canShuffle = false;
    const AllBuildingsConfig* all = CityServices::BuildingsConfig();
    std::vector<const BuildingConfig*> candidates;
    if (all)
        for (const auto& building : all->buildings)
            if (building) candidates.push_back(building.get());
    if (candidates.empty()) {
        engine::Log::Error("CreateBuildingPopup: there is no building type to offer for slot '" + slotId +
                           "'");
        return false;
    }
    // Fisher-Yates on the shared source, so a seed gives the same offers everywhere.
    for (int i = static_cast<int>(candidates.size()) - 1; i > 0; --i)
        std::swap(candidates[static_cast<size_t>(i)],
                  candidates[static_cast<size_t>(engine::Random::Range(0, i + 1))]);
    if (excludeCurrentOptions) {
        std::vector<const BuildingConfig*> remaining = candidates;
        for (const auto& card : {m_leftCard, m_rightCard})
            if (const CreateBuildingPopupCard* c = card.Get()) std::erase(remaining, c->buildingConfig());
        // Too few types to leave the ones on show out: the new ones come first, then those on show,
        // which beats offering nothing (or the same two again).
        if (remaining.size() < 2) {
            engine::Log::Warning("CreateBuildingPopup: too few building types to shuffle to new offers");
            // Example with types A, B, C and A, B on show: remaining is just C, so with the
            // shuffled order B, C, A it becomes C, B, A and the first two offers are C and B.
            for (const BuildingConfig* candidate : candidates)
                if (std::find(remaining.begin(), remaining.end(), candidate) == remaining.end())
                    remaining.push_back(candidate);
        }
        candidates = std::move(remaining);
    }

    const BuildingSlot* slot = nullptr;
    for (BuildingSlot* live : ObjectTracker::Get<BuildingSlot>())
        if (live->slotId() == slotId) {
            slot = live;
            break;
        }
    std::vector<const BuildingConfig*> predefined;
    // Predefined options count only until the slot's first building; after that it gets random
    // types even when it is empty again.
    if (slot && !slot->progress().wasBuiltAtSomePoint())
        for (const auto& option : slot->predefinedOptions())
            if (option) predefined.push_back(option.get());

    if (predefined.size() >= 2) {
        // Only the first two are used, in their configured order, and shuffling is off, since it
        // would give the same pair again.
        if (predefined.size() >= 3)
            engine::Log::Warning("Too many options for the building slot '" + slotId + "'.");
        left = predefined[0];
        right = predefined[1];
        canShuffle = false;
        return true;
    }
    // The predefined type keeps the left card across shuffles; only the right one can change.
    // Types are compared by buildingId, so another config object with the same id does not count
    // as a second building. With P predefined and candidates P, B, C, the right card gets B.
    if (predefined.size() == 1) {
        left = predefined[0];
        for (const BuildingConfig* candidate : candidates)
            if (candidate->buildingId != left->buildingId) {
                right = candidate;
                break;
            }
        canShuffle = right != nullptr;
        if (!right) {
            engine::Log::Warning("Couldn't find another unique building. Something's wrong?");
            right = left;
        }
        return true;
    }
    // candidates cannot be empty here: an empty list returned above, and the exclusion puts the
    // shown types back when fewer than two remain.
    left = candidates[0];
    right = candidates.size() > 1 ? candidates[1] : candidates[0];
    canShuffle = candidates.size() > 1;
    if (candidates.size() < 2)
        engine::Log::Warning("CreateBuildingPopup: only one building type; it is offered on both cards");
    return true;
}

void CreateBuildingPopup::OnShufflePressed() {
    if (!m_isOpen) return;
    SetupCards(true);
}

void CreateBuildingPopup::OnCancelPressed() {
    if (!m_isOpen) return;
    // Forget comes first: once m_isOpen is false, a second press during the animation does
    // nothing.
    Forget();
    PlayDisappearance();
    Play(m_onDisappearanceEffect);
}

// The order matters: check the slot, pay, build, and only then Forget, because Build and the
// messages need m_slotId.
void CreateBuildingPopup::OnBuildingSelected(const BuildingConfig& config) {
    if (!m_isOpen) return;
    Play(m_onClickedEffect);
    PlayerProgress* progress = CityServices::Progress();
    Currency* currency = Services::Get<Currency>();
    if (!progress || !currency) {
        engine::Log::Error("CreateBuildingPopup: no saved progress or no Currency; nothing is bought");
        return;
    }
    // Checked before paying: a refused build must not cost anything.
    if (progress->GetBuildingSlotProgress(m_slotId).isBuilt()) {
        engine::Log::Warning("CreateBuildingPopup: slot '" + m_slotId +
                             "' got a building meanwhile; closing");
        OnCancelPressed();
        return;
    }
    // Read once, before the slot is built, so a refund returns the same amount that was charged
    // even if the progress has changed the type's price meanwhile.
    const float price = CreateBuildingPopupCard::PriceOf(config);
    {
        // Paid and built in one flush: a kill never keeps the payment without the building.
        StorageTransaction purchase;
        // Too little money: the popup stays open with its slot, and the transaction ends as it
        // goes out of scope.
        if (!currency->TryToSpendMoney(price)) return;
        if (!SlotProgressTransitions::Build(m_slotId, config.buildingId)) {
            engine::Log::Error("CreateBuildingPopup: building on '" + m_slotId +
                               "' failed; the price is paid back");
            // Refunded while the transaction is still open, so payment and refund are held for the
            // same flush.
            currency->AddMoneyFixedAmount(price);
            return;
        }
    }
    Forget();
    SetCardsEnabled(false);
    PlayDisappearance();
}

void CreateBuildingPopup::Forget() {
    m_slotId.clear();
    m_isOpen = false;
}

void CreateBuildingPopup::SetCardsEnabled(bool enabled) const {
    for (const auto& card : {m_leftCard, m_rightCard})
        if (CreateBuildingPopupCard* c = card.Get()) c->SetEnabled(enabled);
}

void CreateBuildingPopup::PlayDisappearance() const {
    if (PopupAnimation* animation = m_animation.Get()) animation->PlayDisappearance(m_disappearanceClip);
}

}  // namespace Game
