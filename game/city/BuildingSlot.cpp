/*
 * Connects one building place to the saved progress, the event bus and the tap input. Awake works
 * out the unlocked flag from the progress record, bus events for this slot may then open the slots
 * it lists, and a press leads to the create or upgrade popup. The flag itself is not written to
 * the record. Unlocking and the milestone are separate conditions: the flag switches the tap
 * target, while the milestone is checked at the press.
 */
#include "game/city/BuildingSlot.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "game/city/CityServices.h"
#include "game/city/IBuildingPopups.h"
#include "game/city/ICameraMover.h"
#include "game/city/Population.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"

namespace Game {

void BuildingSlot::Reflect(engine::TypeBuilder<BuildingSlot>& t) {
    t.Field("m_slotId", &BuildingSlot::m_slotId)
        .Field("m_isUnlockedByDefault", &BuildingSlot::m_isUnlockedByDefault)
        .Field("m_milestoneRequired", &BuildingSlot::m_milestoneRequired)
        .Field("m_unlocksOtherSlots", &BuildingSlot::m_unlocksOtherSlots)
        .Field("m_predefinedOptions", &BuildingSlot::m_predefinedOptions)
        .Field("m_input", &BuildingSlot::m_input)
        .Method("OnBuildingPressed", &BuildingSlot::OnBuildingPressed);
}

void BuildingSlot::Awake() {
    ObjectTrackerExtensions::Track<BuildingSlot>(this);
    if (m_slotId.empty())
        engine::Log::Warning("BuildingSlot on '" + gameObject().name() +
                             "' has no slot id; it shares the entry ''");
    const SlotProgress& record = progress();
    // Another slot may have opened this one before it woke up.
    m_isUnlocked = m_isUnlocked || m_isUnlockedByDefault || record.wasBuiltAtSomePoint();
    ApplyInputActive();
    // Restores the listed slots from a saved game without invoking onBuildingSlotUnlocked, unlike
    // TryToUnlockOtherSlots, so loading is not announced as a fresh unlock.
    if (m_isUnlocked && record.wasBuiltAtSomePoint())
        for (const auto& other : m_unlocksOtherSlots)
            if (BuildingSlot* slot = other.Get()) slot->SetIsUnlocked(true);
}

// The handler captures this, so the subscription must end with the enabled state, which OnDisable
// sees to. Without a bus m_subscription stays empty, and OnDisable allows for that.
void BuildingSlot::OnEnable() {
    if (IEventBus* bus = CityServices::Bus())
        m_subscription = bus->Subscribe<OnBuildingSlotLevelChanged>(
            [this](const OnBuildingSlotLevelChanged& e) { OnLevelChanged(e); });
}

void BuildingSlot::OnDisable() {
    if (m_subscription) m_subscription->Unsubscribe();
    m_subscription.reset();
}

SlotProgress& BuildingSlot::progress() const {
    // Looked up each time: the record may be replaced as a whole (a reset), entries never move.
    if (PlayerProgress* player = CityServices::Progress()) return player->GetBuildingSlotProgress(m_slotId);
    // The same private entry each time, so changes made through the reference last as long as the
    // component. It is mutable because this const method hands it out for writing.
    return m_detachedProgress;
}

void BuildingSlot::SetIsUnlocked(bool unlocked) {
    if (m_isUnlocked == unlocked) return;
    m_isUnlocked = unlocked;
    ApplyInputActive();
}

void BuildingSlot::ApplyInputActive() const {
    if (engine::GameObject* input = m_input.Get()) input->SetActive(m_isUnlocked);
}

bool BuildingSlot::isMilestoneReached() const {
    // Zero or a negative number means no requirement and needs no Population. With a requirement,
    // a missing Population counts as not reached.
    if (m_milestoneRequired <= 0) return true;
    const Population* population = ObjectTracker::GetAny<Population>();
    return population && population->currentMilestone() >= m_milestoneRequired;
}

void BuildingSlot::OnLevelChanged(const OnBuildingSlotLevelChanged& e) {
    // The bus delivers the changes of other slots too; only those with this slot's id go further.
    if (e.slotId != m_slotId) return;
    onBuildingLevelChanged.Invoke();
    TryToUnlockOtherSlots();
}

void BuildingSlot::TryToUnlockOtherSlots() {
    if (!progress().wasBuiltAtSomePoint()) return;
    for (const auto& other : m_unlocksOtherSlots) {
        BuildingSlot* slot = other.Get();
        // Slots already open are skipped, so later upgrades of this building do not announce them
        // again.
        if (!slot || slot->isUnlocked()) continue;
        // Set before the notification, so listeners already find the slot unlocked and its tap
        // target switched on.
        slot->SetIsUnlocked(true);
        slot->onBuildingSlotUnlocked.Invoke();
    }
}

void BuildingSlot::OnBuildingPressed() {
    // A press that comes too early stops here: no selection, no camera move and no popup.
    if (!isMilestoneReached()) {
        onLockedSlotPressed.Invoke();
        return;
    }
    onBuildingSlotSelected.Invoke();
    // The camera move is optional and left out silently, whereas missing popups are logged, by
    // which time the selection has already been announced.
    if (ICameraMover* mover = ObjectTracker::GetAny<ICameraMover>())
        mover->MoveToCenterOn(transform().position());
    IBuildingPopups* popups = ObjectTracker::GetAny<IBuildingPopups>();
    if (!popups) {
        engine::Log::Warning("BuildingSlot '" + m_slotId + "': no building popups to open");
        return;
    }
    // The current level decides, not wasBuiltAtSomePoint: a slot that once had a building but is
    // at level 0 now offers creation again.
    if (progress().powerLevel <= 0)
        popups->OpenCreate(m_slotId);
    else
        popups->OpenUpgrade(*this);
}

}  // namespace Game
