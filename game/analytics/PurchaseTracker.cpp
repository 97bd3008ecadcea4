/*
 * Works out purchases, upgrades and removals by comparing two states of a slot, as the handler
 * takes only the slot id from the event. m_seen holds the last known state of each slot:
 * TakeSnapshot fills it from the saved progress and OnSlotChanged updates it one slot at a time.
 * OnSpent sums the money spent and the next slot change takes the sum as its cost, so OnMoneySpent
 * has to arrive before the OnBuildingSlotLevelChanged of the same purchase.
 */
#include "game/analytics/PurchaseTracker.h"

#include "game/analytics/ServicesInUse.h"
#include "game/core/Events.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/IStorage.h"

namespace Game {

using Brisk::Analytics::ETrackingEndpoint;

namespace {

// Null when no storage service is registered, which callers must check. It is looked up on each
// call, so no pointer is kept between events.
PlayerProgress* Progress() {
    IStorage* storage = Services::Get<IStorage>();
    return storage ? &storage->GetRef<PlayerProgress>() : nullptr;
}

}  // namespace

void PurchaseTracker::Initialize() {
    // Taken before subscribing, so that buildings from the save are known and their next change is
    // not mistaken for a purchase.
    TakeSnapshot();
    m_subscriptions.Add<OnMoneySpent>([this](const OnMoneySpent& e) { OnSpent(e.moneySpent); });
    m_subscriptions.Add<OnBuildingSlotLevelChanged>(
        [this](const OnBuildingSlotLevelChanged& e) { OnSlotChanged(e.slotId); });
    m_subscriptions.Add<OnOfflineIncomeReceived>(
        [this](const OnOfflineIncomeReceived& e) { OnOfflineIncomeCollected(e.moneyReceived); });
}

void PurchaseTracker::Shutdown() {
    m_subscriptions.Clear();
    m_seen.clear();
    m_spentSinceLastChange = 0;
    NoUserDataScriptableTracker::Shutdown();
}

void PurchaseTracker::TakeSnapshot() {
    m_seen.clear();
    if (PlayerProgress* progress = Progress())
        for (const auto& [slotId, slot] : progress->slotsProgress)
            m_seen[slotId] = {slot.buildingId, slot.powerLevel};
}

void PurchaseTracker::OnSlotChanged(const std::string& slotId) {
    PlayerProgress* progress = Progress();
    if (!progress) return;
    const auto found = progress->slotsProgress.find(slotId);
    // A slot missing from the progress counts as empty: no building and power level 0.
    const Seen now = found == progress->slotsProgress.end()
                         ? Seen{}
                         : Seen{found->second.buildingId, found->second.powerLevel};
    // Copied before the next line overwrites it. For a slot not met before, operator[] adds an
    // empty Seen, so its first building counts as a purchase.
    const Seen before = m_seen[slotId];
    m_seen[slotId] = now;
    const float cost = m_spentSinceLastChange;
    // Reset even when the change sends no event, so that money is charged to one change only.
    // Spending 30 and then 20 before an upgrade gives a cost of 50, and the next change starts
    // from 0.
    m_spentSinceLastChange = 0;

    eventData.Clear();
    eventData.Set("slot_id", slotId);
    // Has to be tested first: a new building at level 1 in an empty slot would also pass the level
    // comparison of the next case (1 > 0).
    if (before.buildingId.empty() && !now.buildingId.empty()) {
        eventData.Set("building_id", now.buildingId);
        eventData.Set("power_level", now.powerLevel);
        eventData.Set("cost", static_cast<double>(cost));
        ServicesInUse::Track(
            *this, BUILDING_PURCHASED, &eventData,
            {ETrackingEndpoint::AMPLITUDE, ETrackingEndpoint::FIREBASE, ETrackingEndpoint::ADJUST});
    } else if (!now.buildingId.empty() && now.powerLevel > before.powerLevel) {
        // Going from level 2 to 3 sends power_level 3 and from_power_level 2. An equal or lower
        // level with a building still in place matches no case and sends nothing.
        eventData.Set("building_id", now.buildingId);
        eventData.Set("power_level", now.powerLevel);
        eventData.Set("from_power_level", before.powerLevel);
        eventData.Set("cost", static_cast<double>(cost));
        ServicesInUse::Track(*this, BUILDING_UPGRADED, &eventData,
                             {ETrackingEndpoint::AMPLITUDE, ETrackingEndpoint::FIREBASE});
    } else if (!before.buildingId.empty() && now.buildingId.empty()) {
        // Described by the state before the change, because the current one no longer holds a
        // building.
        eventData.Set("building_id", before.buildingId);
        eventData.Set("power_level", before.powerLevel);
        ServicesInUse::Track(*this, BUILDING_REMOVED, &eventData, {ETrackingEndpoint::AMPLITUDE});
    }
}

void PurchaseTracker::OnOfflineIncomeCollected(float money) {
    eventData.Clear();
    eventData.Set("money", static_cast<double>(money));
    ServicesInUse::Track(*this, OFFLINE_INCOME_COLLECTED, &eventData, {ETrackingEndpoint::AMPLITUDE});
}

}  // namespace Game
