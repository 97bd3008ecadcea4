/*
 * Carries out the changes of building slots as whole steps. Each transition fetches the stored
 * record, runs its checks, edits the slot fields and ends in CommitAndAnnounce, which moves the
 * revision, commits and then posts. The checks that can refuse come before the first edit of a
 * slot field, so a refusal never leaves a slot half changed. The helpers log the failures, which
 * lets the transitions just return false.
 */
#include "game/economy/SlotProgressTransitions.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <initializer_list>

#include "engine/platform/Log.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/Services.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/IStorage.h"

namespace Game {
namespace {

constexpr const char* kTag = "[SlotProgress] ";

// The transition name only serves the log line. Null means the failure has been logged already.
PlayerProgress* StoredProgress(const char* transition) {
    IStorage* storage = Services::Get<IStorage>();
    if (!storage) {
        engine::Log::Error(std::string(kTag) + transition + " refused: no storage is registered");
        return nullptr;
    }
    return &storage->GetRef<PlayerProgress>();
}

// The order matters: the revision moves first, so a listener that asks for the income gets a fresh
// sum, and the commit comes before the posts. Without a bus the change still stands and is
// committed. The list holds pointers to the callers' strings, which must live until the call
// returns.
void CommitAndAnnounce(std::initializer_list<const std::string*> changedSlots) {
    // Present: StoredProgress found it a moment ago, on the same (main) thread.
    Services::Get<IStorage>()->GetRef<PlayerProgress>().SlotsChanged();
    Services::Get<IStorage>()->Commit<PlayerProgress>();
    IEventBus* bus = Services::Get<IEventBus>();
    if (!bus) {
        engine::Log::Warning(std::string(kTag) +
                             "no event bus is registered; slot changes are not announced");
        return;
    }
    for (const std::string* slotId : changedSlots) bus->Post(OnBuildingSlotLevelChanged{*slotId});
}

// Returns false so that a check can log and leave in one statement.
bool Refuse(const std::string& message) {
    engine::Log::Error(kTag + message);
    return false;
}

// Callers rule out INT_MAX first, because adding 1 to it would overflow. The maximum is raised
// along with the level, so it never falls behind.
void RaiseOneLevel(SlotProgress& slot) {
    slot.powerLevel += 1;
    slot.powerLevelMax = std::max(slot.powerLevelMax, slot.powerLevel);
}

// std::all_of is true for an empty string, so an empty id is blank too. This mirrors isBuilt: a
// building with a blank id would never count as standing.
bool HasBlankId(const std::string& buildingId) {
    return std::all_of(buildingId.begin(), buildingId.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

bool SlotProgressTransitions::Build(const std::string& slotId, const std::string& buildingId) {
    PlayerProgress* progress = StoredProgress("Build");
    if (!progress) return false;
    if (HasBlankId(buildingId)) return Refuse("Build on '" + slotId + "' refused: the building id is blank");
    SlotProgress& slot = progress->GetBuildingSlotProgress(slotId);
    // Building over a standing building would silently destroy it.
    if (slot.isBuilt())
        return Refuse("Build of '" + buildingId + "' on '" + slotId + "' refused: '" + slot.buildingId +
                      "' already stands there");
    slot.buildingId = buildingId;
    // An entry that is not built may still hold a level; level 4 stays 4, while the usual 0
    // becomes 1.
    slot.powerLevel = std::max(slot.powerLevel, 1);
    slot.powerLevelMax = std::max(slot.powerLevelMax, slot.powerLevel);
    // After the id is set, as the record's rules ask.
    slot.sequence = progress->GetNextBuildingSequenceNumber(buildingId);
    // By now the id, level and sequence are all set, so listeners find a complete building.
    CommitAndAnnounce({&slotId});
    return true;
}

bool SlotProgressTransitions::Upgrade(const std::string& slotId) {
    PlayerProgress* progress = StoredProgress("Upgrade");
    if (!progress) return false;
    SlotProgress& slot = progress->GetBuildingSlotProgress(slotId);
    // This also refuses a slot id seen for the first time, since its default entry is not built.
    if (!slot.isBuilt()) return Refuse("Upgrade of '" + slotId + "' refused: no building stands there");
    if (slot.powerLevel == INT_MAX)
        return Refuse("Upgrade of '" + slotId + "' refused: the level is at its limit");
    RaiseOneLevel(slot);
    CommitAndAnnounce({&slotId});
    return true;
}

bool SlotProgressTransitions::Merge(const std::string& survivingSlotId, const std::string& partnerSlotId,
                                    int populationLost) {
    PlayerProgress* progress = StoredProgress("Merge");
    if (!progress) return false;
    // With one id for both, the two references below would name the same entry, and emptying the
    // partner would wipe out the survivor.
    if (survivingSlotId == partnerSlotId)
        return Refuse("Merge refused: '" + survivingSlotId + "' cannot merge with itself");
    SlotProgress& survivor = progress->GetBuildingSlotProgress(survivingSlotId);
    SlotProgress& partner = progress->GetBuildingSlotProgress(partnerSlotId);
    if (!survivor.isBuilt() || !partner.isBuilt())
        return Refuse("Merge of '" + survivingSlotId + "' and '" + partnerSlotId +
                      "' refused: both slots need a standing building");
    if (survivor.buildingId != partner.buildingId)
        return Refuse("Merge of '" + survivingSlotId + "' and '" + partnerSlotId + "' refused: '" +
                      survivor.buildingId + "' and '" + partner.buildingId + "' are different types");
    if (survivor.powerLevel == INT_MAX)
        return Refuse("Merge into '" + survivingSlotId + "' refused: the level is at its limit");
    // A negative loss would lower the kept population, so it is replaced by 0 and the merge goes
    // on.
    if (populationLost < 0) {
        engine::Log::Error(std::string(kTag) + "Merge: a negative population lost (" +
                           std::to_string(populationLost) + ") counts as 0");
        populationLost = 0;
    }

    // Read the partner's sequence before it is cleared. A survivor with sequence 2 and level 3 and
    // a partner with sequence 5 and level 4 become one building with sequence 5 and level 4: the
    // survivor's own level plus one, not the sum.
    survivor.sequence = std::max(survivor.sequence, partner.sequence);
    partner.sequence = 0;
    partner.powerLevel = 0;
    partner.buildingId.clear();
    RaiseOneLevel(survivor);
    // Added in 64 bits, so the sum cannot overflow before it is held at INT_MAX.
    const int64_t kept = static_cast<int64_t>(progress->extraPopulation) + populationLost;
    progress->extraPopulation = static_cast<int>(std::min<int64_t>(kept, INT_MAX));
    // Both slots are final before the first post, so a listener told about the partner already
    // sees the raised survivor.
    CommitAndAnnounce({&partnerSlotId, &survivingSlotId});
    return true;
}

bool SlotProgressTransitions::Remove(const std::string& slotId) {
    PlayerProgress* progress = StoredProgress("Remove");
    if (!progress) return false;
    SlotProgress& slot = progress->GetBuildingSlotProgress(slotId);
    // Looser than isBuilt on purpose of cleaning up: a broken entry, such as a level without an
    // id, can still be removed.
    if (slot.sequence == 0 && slot.powerLevel == 0 && slot.buildingId.empty())
        return Refuse("Remove of '" + slotId + "' refused: the slot is already empty");
    // powerLevelMax stays, so wasBuiltAtSomePoint still holds for a slot that once had a building.
    slot.sequence = 0;
    slot.powerLevel = 0;
    slot.buildingId.clear();
    CommitAndAnnounce({&slotId});
    return true;
}

}  // namespace Game
