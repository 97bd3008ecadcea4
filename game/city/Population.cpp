/*
 * Sums up the city's inhabitants and tells others when the figure changes. Enabling and building
 * level events only raise flags; LateUpdate does the work, so many upgrades in one frame cost one
 * recalculation. The result and its milestone number are cached first, then announced through the
 * local notification, and after that, except on the initial set-up, on the event bus.
 */
#include "game/city/Population.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/platform/Log.h"
#include "game/city/CityServices.h"
#include "game/city/HouseGrid.h"
#include "game/city/HouseSlot.h"
#include "game/city/PopulationConfigExtensions.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"

namespace Game {

namespace {

// Sums run in 64 bits and are narrowed here, so a huge total stops at the int limit instead of
// wrapping round.
int Saturate(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void Population::Reflect(engine::TypeBuilder<Population>& t) {
    t.Field("m_populationConfig", &Population::m_populationConfig);
}

void Population::Awake() {
    ObjectTrackerExtensions::Track<Population>(this);
    if (!m_populationConfig)
        engine::Log::Error("Population on '" + gameObject().name() +
                           "' has no population config; houses count 0");
}

void Population::OnEnable() {
    m_shouldUpdate = true;
    m_shouldUpdateInstantly = true;
    if (IEventBus* bus = CityServices::Bus())
        m_onBuildingUpgraded = bus->Subscribe<OnBuildingSlotLevelChanged>(
            [this](const OnBuildingSlotLevelChanged&) { m_shouldUpdate = true; });
}

void Population::OnDisable() {
    if (m_onBuildingUpgraded) m_onBuildingUpgraded->Unsubscribe();
    m_onBuildingUpgraded.reset();
}

void Population::LateUpdate() {
    if (!m_shouldUpdate) return;
    // Both flags go down before the work starts, so a level change raised by a listener during the
    // recalculation is kept for a later LateUpdate.
    const bool initialSetup = m_shouldUpdateInstantly;
    m_shouldUpdate = false;
    m_shouldUpdateInstantly = false;
    RecalculatePopulation(initialSetup);
}

int Population::CalculateSlotPopulation(const HouseSlot& slot) const {
    const BuildingInfluence influence = slot.currentInfluenceFinal();
    const int level = influence.powerLevel();
    // The empty table must be caught before the clamp below, whose upper bound would otherwise be
    // -1, under its lower bound of 0.
    if (level < 1 || !m_populationConfig || m_populationConfig->populationPerHouseLevel.empty()) return 0;
    const auto& perLevel = m_populationConfig->populationPerHouseLevel;
    // With figures {2, 5, 9}, level 4 and evolution 2 give 4 * 5 = 20; evolution 7 is past the
    // table and uses the last entry, 4 * 9 = 36.
    const int index =
        std::clamp(influence.strongestEvolutionNumber - 1, 0, static_cast<int>(perLevel.size()) - 1);
    return Saturate(static_cast<int64_t>(level) * perLevel[static_cast<size_t>(index)]);
}

int Population::CalculateCurrentPopulation() const {
    int64_t total = m_populationConfig ? m_populationConfig->populationBase : 0;
    if (const PlayerProgress* progress = CityServices::Progress()) total += progress->extraPopulation;
    for (HouseSlot* slot : ObjectTracker::Get<HouseSlot>()) total += CalculateSlotPopulation(*slot);
    return Saturate(total);
}

int Population::CalculateApproximateGridPopulation(const HouseGrid& grid) const {
    int64_t total = 0;
    for (const HouseCell& cell : grid.cells())
        if (const HouseSlot* slot = cell.slot.Get()) total += CalculateSlotPopulation(*slot);
    return Saturate(total);
}

void Population::RecalculatePopulation(bool initialSetup) {
    const int population = CalculateCurrentPopulation();
    // The initial set-up goes on even with an unchanged figure, so listeners still get a first
    // call when the city holds 0, the cache's starting value.
    if (population == m_cachedPopulation && !initialSetup) return;
    const int previousMilestone = m_cachedMilestone;
    m_cachedPopulation = population;
    m_cachedMilestone =
        m_populationConfig ? GetPopulationSummary(*m_populationConfig, population).currentMilestoneNumber : 0;
    onPopulationRecalculated.Invoke(initialSetup);
    if (initialSetup) return;
    IEventBus* bus = CityServices::Bus();
    if (!bus) return;
    bus->Post(OnPopulationValueUpdated{population});
    if (m_cachedMilestone != previousMilestone)
        bus->Post(OnPopulationMilestoneUpdated{m_cachedMilestone, population});
}

}  // namespace Game
