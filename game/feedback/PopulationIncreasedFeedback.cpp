/*
 * Turns population recalculations into floating "+N" messages, one entry per house grid. The
 * recalculation event only records numbers: for each tracked grid it stores the new count, lowers
 * the baseline if people left, and sets a short delay. LateUpdate counts the delays down and, once
 * one has run out with a rise outstanding, moves the baseline up, starts the cooldown and spawns
 * the message. Listening is tied to the component being started and enabled, and is dropped on
 * disable and on destroy.
 */
#include "game/feedback/PopulationIncreasedFeedback.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "engine/scene/Template.h"
#include "game/city/HouseGrid.h"
#include "game/city/HouseSlot.h"
#include "game/city/Population.h"
#include "game/core/ObjectTracker.h"
#include "game/feedback/WorldSpaceTextMessagePopup.h"

namespace Game {

void PopulationIncreasedFeedback::Reflect(engine::TypeBuilder<PopulationIncreasedFeedback>& t) {
    t.Field("m_population", &PopulationIncreasedFeedback::m_population)
        .Field("m_messagePrefab", &PopulationIncreasedFeedback::m_messagePrefab)
        .Field("m_messagesContainer", &PopulationIncreasedFeedback::m_messagesContainer)
        .Field("m_appearanceDelay", &PopulationIncreasedFeedback::m_appearanceDelay)
        .Field("m_appearanceCooldown", &PopulationIncreasedFeedback::m_appearanceCooldown)
        .Field("m_offsetVertical", &PopulationIncreasedFeedback::m_offsetVertical);
}

Population* PopulationIncreasedFeedback::population() const {
    // The population set in the field wins; otherwise whichever one the tracker returns is used.
    // The result can change between calls, which is why Listen stores the object it subscribed to.
    if (Population* own = m_population.Get()) return own;
    return ObjectTracker::GetAny<Population>();
}

void PopulationIncreasedFeedback::Start() {
    m_started = true;
    Listen();
}

void PopulationIncreasedFeedback::OnEnable() {
    // An enable that comes before Start is ignored, as Start makes the first subscription. Later
    // enables renew what OnDisable dropped.
    if (m_started) Listen();
}

void PopulationIncreasedFeedback::OnDisable() {
    StopListening();
}
void PopulationIncreasedFeedback::OnDestroy() {
    StopListening();
}

void PopulationIncreasedFeedback::Listen() {
    // An id of 0 means not listening, so a repeated call cannot subscribe twice.
    if (m_listenerId != 0) return;
    Population* p = population();
    if (!p) {
        engine::Log::Warning("PopulationIncreasedFeedback on '" + gameObject().name() +
                             "': no Population to follow");
        // The id stays 0 here, so the next enable tries again.
        return;
    }
    // Removal must go to this same object, even if population() would by then return another.
    m_listenedPopulation = p;
    // The listener captures this, so it has to be removed before the component goes away.
    m_listenerId =
        p->onPopulationRecalculated.AddListener([this](bool initial) { OnPopulationRecalculated(initial); });
}

void PopulationIncreasedFeedback::StopListening() {
    if (Population* p = m_listenedPopulation.Get(); p && m_listenerId != 0)
        p->onPopulationRecalculated.RemoveListener(m_listenerId);
    // Cleared even when the population is already gone, so that a later Listen can subscribe
    // afresh.
    m_listenerId = 0;
    m_listenedPopulation = nullptr;
}

PopulationIncreasedFeedback::Entry* PopulationIncreasedFeedback::Find(const HouseGrid* grid) {
    for (Entry& e : m_grids)
        if (e.grid.Get() == grid) return &e;
    return nullptr;
}

void PopulationIncreasedFeedback::OnPopulationRecalculated(bool initialSetup) {
    const Population* p = population();
    if (!p) return;
    // Entries of destroyed grids go first, so the list does not grow as grids come and go.
    std::erase_if(m_grids, [](const Entry& e) { return !e.grid.Get(); });
    for (HouseGrid* grid : ObjectTracker::Get<HouseGrid>()) {
        const int people = p->CalculateApproximateGridPopulation(*grid);
        Entry* entry = Find(grid);
        // On the initial setup, or for a grid seen for the first time, the present count becomes
        // the baseline. Both numbers are equal, so people who were already there raise no message.
        if (initialSetup || !entry) {
            if (!entry) {
                m_grids.push_back({grid, {}});
                // Taken again from the vector, because push_back may have moved its storage.
                entry = &m_grids.back();
            }
            entry->info = {people, people, 0};
            continue;
        }
        GridInfo& info = entry->info;
        info.populationNew = people;
        // The baseline follows drops but not rises. From 10, counts of 14 and then 17 before the
        // message appears give a single +7; a fall from 10 to 8 gives none, and a later 9 counts
        // as +1. This also keeps the baseline at or below the new count, so an increase is never
        // negative.
        info.populationPrevious = std::min(info.populationPrevious, people);
        // The two ends of the delay range may be set in either order.
        const float lo = std::min(m_appearanceDelay.x, m_appearanceDelay.y);
        const float hi = std::max(m_appearanceDelay.x, m_appearanceDelay.y);
        // The longer wait wins, so a new rise cannot cut short a cooldown still running.
        info.spawnDelay = std::max(info.spawnDelay, engine::Random::Range(lo, hi));
    }
}

void PopulationIncreasedFeedback::LateUpdate() {
    const float dt = engine::Engine::Get().deltaTime();
    for (Entry& entry : m_grids) {
        const HouseGrid* grid = entry.grid.Get();
        if (!grid) continue;
        GridInfo& info = entry.info;
        info.spawnDelay -= dt;
        if (info.spawnDelay > 0 || info.populationNew == info.populationPrevious) continue;
        const int increase = info.populationNew - info.populationPrevious;
        // Baseline and cooldown are updated before Spawn and whatever its outcome, so a rise that
        // could not be shown is not tried again every frame.
        info.populationPrevious = info.populationNew;
        info.spawnDelay = m_appearanceCooldown;
        Spawn(*grid, increase);
    }
}

engine::Vec3 PopulationIncreasedFeedback::MessagePoint(const HouseGrid& grid) {
    engine::Vec3 sum{0};
    int count = 0;
    float height = 0;
    for (const HouseSlot* house : grid.AllHouses()) {
        const engine::Vec3 at = house->transform().position();
        // Only x and z of this sum are used; the result's height starts from the grid's own y.
        // Houses at x 2 and 6 put the message at x 4.
        sum += at;
        ++count;
        if (const HouseConfig* kind = house->config())
            height = std::max(height, grid.gridCellSize().x * static_cast<float>(kind->blockSize.z));
    }
    if (count == 0) return grid.transform().position();
    return {sum.x / static_cast<float>(count), grid.transform().position().y + height,
            sum.z / static_cast<float>(count)};
}

void PopulationIncreasedFeedback::Spawn(const HouseGrid& grid, int increase) {
    if (!m_messagePrefab) {
        // Warned about once per component, since every later rise would come through here too.
        if (!m_warnedNoPrefab)
            engine::Log::Warning("PopulationIncreasedFeedback on '" + gameObject().name() +
                                 "' has no message template; population rises are not shown");
        m_warnedNoPrefab = true;
        return;
    }
    engine::Transform* container = m_messagesContainer.Get();
    engine::GameObject* message = engine::Instantiate(m_messagePrefab, container ? container : &transform());
    auto* popup = message ? message->GetComponentInChildren<WorldSpaceTextMessagePopup>() : nullptr;
    if (!popup) {
        engine::Log::Warning(
            "PopulationIncreasedFeedback: the message template has no WorldSpaceTextMessagePopup");
        // An instance without the popup component would have nothing to remove it, so it is
        // destroyed here.
        if (message) engine::Object::Destroy(message);
        return;
    }
    const engine::Vec3 at = MessagePoint(grid) + engine::Vec3(0, m_offsetVertical, 0);
    popup->Show(at, "<sprite name=\"Population\"> +" + std::to_string(increase), 0);
}

}  // namespace Game
