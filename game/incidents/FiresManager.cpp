/*
 * Decides on a random timer whether another grid catches fire, and ranks houses for fire engines
 * and builders. Update runs the siren, the delayed priority switch and the countdown; when that
 * runs out, TryStartingFire turns the number of burning grids and engines into a chance and lights
 * a random grid. The lit grids are listed in m_fires, which NextFireToExtinguish searches unless a
 * priority grid burns. The list is pruned only on such a roll, so its readers must skip dead
 * references and houses without fire.
 */
#include "game/incidents/FiresManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Rng.h"
#include "game/city/CityServices.h"
#include "game/city/HouseGrid.h"
#include "game/city/HouseSlot.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/BurningGridLogic.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/CarStateExtinguish.h"
#include "game/incidents/CarStateGoToTheFire.h"
#include "game/incidents/FadeInOutAudioSource.h"
#include "game/incidents/FirefighterCar.h"
#include "game/incidents/FiresHappiness.h"
#include "game/incidents/IncidentHelpers.h"

namespace Game {

namespace {
// A priority tap or an F tap picks a house this close to the ground point.
constexpr float kTapReach = 2.0f;
// An F tap sets the house under it on fire: within about one cell.
constexpr float kHouseReach = 0.8f;
}  // namespace

void FiresManager::Reflect(engine::TypeBuilder<FiresManager>& t) {
    t.Field("m_newFireProbability", &FiresManager::m_newFireProbability)
        .Field("m_carsMultiplier", &FiresManager::m_carsMultiplier)
        .Field("m_newFireTime", &FiresManager::m_newFireTime)
        .Field("m_firefighterSirenAudio", &FiresManager::m_firefighterSirenAudio)
        .Field("m_firstFireProbability", &FiresManager::m_firstFireProbability)
        .Method("SetTheWholeCityOnFire", &FiresManager::SetTheWholeCityOnFire)
        .Method("StopAllFires", &FiresManager::StopAllFires);
}

void FiresManager::Awake() {
    ObjectTrackerExtensions::Track<FiresManager>(this);
    ObjectTrackerExtensions::Track<IFiresManager>(this);
    // The check keeps a companion already on the object from being doubled, which would count the
    // fires twice.
    if (!GetComponent<FiresHappiness>()) gameObject().AddComponent<FiresHappiness>();
    // m_timer starts at 0, so without this draw the first Update would already roll for a fire.
    DrawTimer();
    UpdateFirstFireProbabilityHint();
}

void FiresManager::OnEnable() {
    if (IEventBus* bus = CityServices::Bus())
        m_onClickEvent = bus->Subscribe<OnClickEvent>([this](const OnClickEvent& e) { OnClick(e); });
}

void FiresManager::OnDisable() {
    // The handler captures this, so the subscription must not outlive the enabled state; without a
    // bus there was none to end.
    if (m_onClickEvent) m_onClickEvent->Unsubscribe();
    m_onClickEvent.reset();
}

void FiresManager::DrawTimer() {
    m_timer = IncidentHelpers::RandomIn(m_newFireTime);
}

// The table holds the chance for one engine, indexed by burning grids; past its end the chance is
// 0. More engines act like repeated tries. With the defaults, no grid burning and 3 engines, the
// exponent is 1.5^2 = 2.25 and the chance 1 - 0.5^2.25, about 0.79. A multiplier of 1 or less
// leaves the table value as it is.
float FiresManager::NewFireChance(int burningGrids, int fireEngines) const {
    if (fireEngines <= 0 || burningGrids < 0 || burningGrids >= static_cast<int>(m_newFireProbability.size()))
        return 0;
    float p = m_newFireProbability[static_cast<size_t>(burningGrids)];
    if (m_carsMultiplier > 1)
        p = 1 - std::pow(1 - p, std::pow(m_carsMultiplier, static_cast<float>(fireEngines - 1)));
    return p;
}

void FiresManager::UpdateFirstFireProbabilityHint() {
    // The loop appends, so a second call would otherwise lengthen the old text.
    m_firstFireProbability.clear();
    if (m_newFireProbability.empty()) return;
    // Here e is the number of engines beyond the first: with the defaults the text begins with
    // 0.50 for one engine and 0.65 for two.
    for (int e = 0; e < 10; ++e)
        m_firstFireProbability += fmt::format(
            " {:.2f},",
            1 - std::pow(1 - m_newFireProbability[0], std::pow(m_carsMultiplier, static_cast<float>(e))));
}

bool FiresManager::IsAnyFirefighterIsOnDuty() {
    // Duty is read from the existence of a tracked state, so no count of working engines has to be
    // kept.
    return ObjectTracker::GetAny<CarStateExtinguish>() != nullptr ||
           ObjectTracker::GetAny<CarStateGoToTheFire>() != nullptr;
}

void FiresManager::DropGridsNotBurning() {
    std::erase_if(m_fires, [](const engine::Ref<BurningGridLogic>& g) {
        const BurningGridLogic* grid = g.Get();
        return !grid || !grid->IsBurning();
    });
}

void FiresManager::Update() {
    if (FadeInOutAudioSource* siren = m_firefighterSirenAudio.Get()) {
        if (IsAnyFirefighterIsOnDuty())
            siren->Play();
        else
            siren->Stop();
    }
    // SetPriorityTarget sets this to 1: the first Update lowers it to 0, the second makes the
    // switch and leaves -1, which turns the countdown off.
    if (m_priorityFramesLeft >= 0 && m_priorityFramesLeft-- == 0) {
        // The target must be in place before the event goes out, because engines answer it by
        // calling NextFireToExtinguish.
        m_priorityTarget = m_pendingPriority;
        m_pendingPriority.Reset();
        if (IEventBus* bus = CityServices::Bus()) bus->Post(OnNewPriorityFire{});
    }
    m_timer -= engine::Engine::Get().deltaTime();
    if (m_timer > 0) return;
    // Drawn before the attempt, so a roll that starts nothing also waits a full new interval.
    DrawTimer();
    TryStartingFire();
}

void FiresManager::TryStartingFire() {
    const int engines = ObjectTracker::Count<FirefighterCar>();
    if (engines <= 0) return;
    // Must come before the count, or grids that have stopped burning would still lower the chance.
    DropGridsNotBurning();
    const int burning = static_cast<int>(m_fires.size());
    if (burning >= static_cast<int>(m_newFireProbability.size())) return;
    const float p = NewFireChance(burning, engines);
    // With a chance of 0.5, a draw of 0.7 ends here and a draw of 0.3 goes on to light a grid.
    if (p < engine::Random::Value()) return;
    // The buffer keeps its memory between rolls; its raw pointers are used within this call alone.
    m_gridsBuffer.clear();
    for (HouseGrid* grid : ObjectTracker::Get<HouseGrid>()) {
        if (grid->HousesAmount() <= 0) continue;
        if (const BurningGridLogic* fire = BurningGridLogic::Of(*grid); fire && fire->IsBurning()) continue;
        m_gridsBuffer.push_back(grid);
    }
    if (m_gridsBuffer.empty()) return;
    HouseGrid* grid =
        m_gridsBuffer[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_gridsBuffer.size())))];
    BurningGridLogic* fire = BurningGridLogic::GetOrAdd(*grid);
    // StartBurning can refuse, and then the grid must not be listed as a fire.
    if (fire && fire->StartBurning()) m_fires.emplace_back(fire);
}

BurningGridLogic* FiresManager::priorityTarget() const {
    return m_priorityTarget.Get();
}

// Ranks houses by fewest engines assigned, then highest fire level, then shortest distance. A
// house with no engine thus beats a nearer, fiercer one that has one. Returns null when no house
// qualifies.
BurningHouseLogic* FiresManager::NextFireToExtinguish(const engine::Vec3& position, const JobReach& reach) {
    if (m_priorityTarget.IsSet()) {
        const BurningGridLogic* priority = m_priorityTarget.Get();
        // A priority ends when its grid is gone or out, and the same call then falls back to the
        // normal search.
        if (!priority || !priority->IsBurning()) m_priorityTarget.Reset();
    }
    BurningGridLogic* priority = m_priorityTarget.Get();
    const int cap = priority ? kPriorityCap : kNormalCap;
    BurningHouseLogic* best = nullptr;
    float bestDistance = 0;
    auto consider = [&](const BurningGridLogic& grid) {
        for (const engine::Ref<BurningHouseLogic>& ref : grid.burningHouses()) {
            BurningHouseLogic* house = ref.Get();
            // An engine that already targets this house is included in the count, since SetTarget
            // adds it.
            if (!house || house->fireLevel() <= 0 || house->firefightersAssigned() >= cap) continue;
            const float d = glm::distance(house->housePosition(), position);
            if (!best || house->firefightersAssigned() < best->firefightersAssigned() ||
                (house->firefightersAssigned() == best->firefightersAssigned() &&
                 (house->fireLevel() > best->fireLevel() ||
                  (house->fireLevel() == best->fireLevel() && d <= bestDistance)))) {
                // Asked only of a house that would win: a house's first answer walks the roads.
                if (!reach.Allows(house->roadIsland(), house->housePosition())) continue;
                best = house;
                bestDistance = d;
            }
        }
    };
    // While the priority grid burns, only its houses are considered: if they are all full or out
    // of reach the result is null, even with fires elsewhere.
    if (priority) {
        consider(*priority);
    } else {
        for (const engine::Ref<BurningGridLogic>& ref : m_fires)
            if (const BurningGridLogic* grid = ref.Get()) consider(*grid);
    }
    return best;
}

// Ranks like NextFireToExtinguish but without a fire level: fewest builders first, then the
// nearest.
BurningHouseLogic* FiresManager::NextHouseToRebuild(const engine::Vec3& position,
                                                    const JobReach& reach) const {
    // Idle builders ask every few seconds; most of the time no house in the city is burnt.
    if (BurningHouseLogic::burntHousesCount() <= 0) return nullptr;
    BurningHouseLogic* best = nullptr;
    float bestDistance = 0;
    for (BurningHouseLogic* house : ObjectTracker::Get<BurningHouseLogic>()) {
        // Houses with 0, 1 or 2 builders still qualify, so a third can join but not a fourth.
        if (!house->isBurnt() || house->buildersAssigned() > 2) continue;
        const HouseSlot* slot = house->slot();
        const HouseGrid* grid = house->grid();
        if (!slot || !slot->hasHouse() || !grid) continue;
        // Builders keep away from grids that still burn.
        if (const BurningGridLogic* fire = BurningGridLogic::Of(*grid); fire && fire->IsBurning()) continue;
        const float d = glm::distance(house->housePosition(), position);
        if (!best || house->buildersAssigned() < best->buildersAssigned() ||
            (house->buildersAssigned() == best->buildersAssigned() && d <= bestDistance)) {
            if (!reach.Allows(house->roadIsland(), house->housePosition())) continue;
            best = house;
            bestDistance = d;
        }
    }
    return best;
}

void FiresManager::BurningHousesStatistics(int& burning, int& burnt, int& total) const {
    burning = burnt = total = 0;
    // The total comes from the grids because a house may have no BurningHouseLogic yet; SetOnFire
    // adds one when needed.
    for (HouseGrid* grid : ObjectTracker::Get<HouseGrid>()) total += grid->HousesAmount();
    for (BurningHouseLogic* house : ObjectTracker::Get<BurningHouseLogic>()) {
        const HouseSlot* slot = house->slot();
        if (!slot || !slot->hasHouse() || !house->grid()) continue;
        if (house->fireLevel() > 0) ++burning;
        if (house->isBurnt()) ++burnt;
    }
}

void FiresManager::AddHappinessCounts(HappinessCounts& counts) const {
    int burning = 0, burnt = 0, total = 0;
    BurningHousesStatistics(burning, burnt, total);
    // Adds rather than assigns, so what other sources put into the same counts is kept.
    counts.housesBurning += burning;
    counts.housesBurnt += burnt;
    counts.housesTotal += total;
}

// Does nothing for a missing, dead or empty slot, one that no tracked grid owns, or a house
// already burnt.
void FiresManager::SetOnFire(HouseSlot* slot) {
    if (!slot || !slot->IsAlive() || !slot->hasHouse()) return;
    HouseGrid* owner = nullptr;
    for (HouseGrid* grid : ObjectTracker::Get<HouseGrid>()) {
        for (HouseSlot* house : grid->AllHouses())
            if (house == slot) {
                owner = grid;
                break;
            }
        // The inner break leaves only the loop over houses, so the search over grids needs its
        // own.
        if (owner) break;
    }
    if (!owner) return;
    BurningGridLogic* fire = BurningGridLogic::GetOrAdd(*owner);
    BurningHouseLogic* house = fire ? fire->LogicOf(slot) : nullptr;
    if (!house) house = slot->GetComponent<BurningHouseLogic>();
    if (!house) house = slot->gameObject().AddComponent<BurningHouseLogic>();
    if (!fire || !house || house->isBurnt()) return;
    fire->SetOnFire(*house);
    // A grid listed twice would count as two burning grids and lower the chance of a new fire.
    if (std::none_of(m_fires.begin(), m_fires.end(),
                     [fire](const engine::Ref<BurningGridLogic>& g) { return g.Get() == fire; }))
        m_fires.emplace_back(fire);
    // Restarts the wait, so a random fire does not follow at once on a timer that was nearly out.
    DrawTimer();
}

void FiresManager::SetTheWholeCityOnFire() {
    // Emptied first so that a grid already burning is not listed twice.
    m_fires.clear();
    for (HouseGrid* grid : ObjectTracker::Get<HouseGrid>()) {
        if (grid->HousesAmount() <= 0) continue;
        BurningGridLogic* fire = BurningGridLogic::GetOrAdd(*grid);
        if (fire && fire->SetAllHousesOnFire()) m_fires.emplace_back(fire);
    }
}

void FiresManager::StopAllFires() {
    // Walks all tracked grids rather than m_fires, so one that burns without being listed is
    // stopped as well.
    for (BurningGridLogic* fire : ObjectTracker::Get<BurningGridLogic>()) fire->StopAllFires();
    m_fires.clear();
    m_timer = kQuietAfterStop;
}

void FiresManager::SetPriorityTarget(BurningGridLogic* grid) {
    // The old priority stays in force until Update makes the switch; another call before then
    // replaces the grid and restarts the countdown.
    m_pendingPriority = grid;
    m_priorityFramesLeft = 1;
}

BurningHouseLogic* FiresManager::NearestBurningHouse(const engine::Vec3& position, float within) const {
    BurningHouseLogic* best = nullptr;
    // Starting at the limit with a strict comparison leaves out a house exactly that far away;
    // null means none was nearer.
    float bestDistance = within;
    for (const engine::Ref<BurningGridLogic>& ref : m_fires)
        if (const BurningGridLogic* grid = ref.Get())
            for (const engine::Ref<BurningHouseLogic>& h : grid->burningHouses()) {
                BurningHouseLogic* house = h.Get();
                if (!house || !house->isBurning()) continue;
                const float d = glm::distance(house->housePosition(), position);
                if (d < bestDistance) {
                    best = house;
                    bestDistance = d;
                }
            }
    return best;
}

BurningHouseLogic* FiresManager::NearestHouse(const engine::Vec3& position, float within) const {
    BurningHouseLogic* best = nullptr;
    float bestDistance = within;
    // Burning or not, a house can be found here only if it has a BurningHouseLogic.
    for (BurningHouseLogic* house : ObjectTracker::Get<BurningHouseLogic>()) {
        const HouseSlot* slot = house->slot();
        if (!slot || !slot->hasHouse()) continue;
        const float d = glm::distance(house->housePosition(), position);
        if (d < bestDistance) {
            best = house;
            bestDistance = d;
        }
    }
    return best;
}

void FiresManager::OnClick(const OnClickEvent& e) {
    const engine::Input& input = engine::Engine::Get().input();
    // The two keys are tested separately, so holding both can set a priority and click a house
    // with one tap.
    if (input.GetKey(engine::KeyCode::P)) {
        BurningHouseLogic* house = NearestBurningHouse(e.position, kTapReach);
        if (const HouseGrid* grid = house ? house->grid() : nullptr)
            if (BurningGridLogic* fire = BurningGridLogic::Of(*grid)) SetPriorityTarget(fire);
    }
    // The F aid goes through the ground tap rather than a marker on every house, so houses never
    // take taps meant for coins or buildings.
    if (input.GetKey(engine::KeyCode::F))
        if (BurningHouseLogic* house = NearestHouse(e.position, kHouseReach)) house->OnClick();
}

}  // namespace Game
