#pragma once
// A fixed place in the city where one building stands and is upgraded. Its state is the entry of
// the saved progress under its slot id; it opens by default, after its own first building, or when
// a slot that lists it gets its first building, and may wait for a population milestone.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/CityEconomy.h"
#include "game/city/Notification.h"

namespace Game {

class ISubscription;
struct OnBuildingSlotLevelChanged;

class BuildingSlot : public engine::Component {
public:
    const std::string& slotId() const { return m_slotId; }
    int milestoneRequired() const { return m_milestoneRequired; }
    const std::vector<engine::AssetRef<BuildingConfig>>& predefinedOptions() const {
        return m_predefinedOptions;
    }

    bool isUnlocked() const { return m_isUnlocked; }
    // Stores the flag and shows or hides the tap target; the same value does nothing.
    void SetIsUnlocked(bool unlocked);
    // No milestone needed, or the live population has reached it.
    bool isMilestoneReached() const;

    // The live entry of the saved progress for this slot (created when missing). Without a storage
    // service a private entry stands in, so the slot still works.
    SlotProgress& progress() const;

    // The reaction to a tap on the slot.
    void OnBuildingPressed();
    // Once this slot has had a building, opens the slots it lists and tells them.
    void TryToUnlockOtherSlots();

    Notification<> onBuildingLevelChanged;
    Notification<> onBuildingSlotUnlocked;
    Notification<> onBuildingSlotSelected;
    // A tap on the slot while it still waits for its milestone (its visual says what opens it).
    Notification<> onLockedSlotPressed;

    static void Reflect(engine::TypeBuilder<BuildingSlot>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelChanged(const OnBuildingSlotLevelChanged& e);
    void ApplyInputActive() const;

    std::string m_slotId;
    bool m_isUnlockedByDefault = false;
    int m_milestoneRequired = 0;
    std::vector<engine::Ref<BuildingSlot>> m_unlocksOtherSlots;
    std::vector<engine::AssetRef<BuildingConfig>> m_predefinedOptions;
    engine::Ref<engine::GameObject> m_input;

    bool m_isUnlocked = false;
    std::shared_ptr<ISubscription> m_subscription;
    mutable SlotProgress m_detachedProgress;  // used only without a storage service
};

}  // namespace Game
