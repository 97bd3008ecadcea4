/*
 * Fills a rectangular grid with house slots and lets the houses grow together or fall apart as
 * their power levels change. Awake creates the cells and shuffles them by a seed taken from the
 * grid's position, Start gives them influence settings and 1x1 houses, and LateUpdate runs timed
 * passes that first downgrade, then upgrade. A larger house lives in the slot at its lowest x and
 * y, while the other slots it covers hold no config. Slot events bring a pass forward and drop the
 * cached list of houses that the queries use.
 */
#include "game/city/HouseGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "engine/scene/Template.h"
#include "game/city/CityServices.h"
#include "game/city/HouseSlot.h"
#include "game/city/SlotProgressExtensionsInfluence.h"
#include "game/core/ObjectTrackerExtensions.h"

namespace Game {

namespace {

// Scenes are hand-made; anything beyond this is a typo that would spawn millions of objects.
constexpr int kMaxCellsPerAxis = 256;

// Widening to int64_t first extends the sign, so a negative seed also maps to one fixed 64-bit
// value.
engine::Rng SeededGenerator(int seed) {
    return engine::Rng(static_cast<uint64_t>(static_cast<int64_t>(seed)));
}

// Fisher-Yates from the last entry down, with the defined generator, so a seed gives one order everywhere.
template <class T>
void SeededShuffle(std::vector<T>& items, int seed) {
    engine::Rng generator = SeededGenerator(seed);
    for (int i = static_cast<int>(items.size()) - 1; i >= 1; --i) {
        // The upper bound is exclusive, so j runs from 0 to i and an entry may stay where it is.
        const int j = generator.Range(0, i + 1);
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
    }
}

// Wrapping int arithmetic, as the layout seeds have always been computed.
int WrappingCellSeed(CellPosition position, int gridSeed) {
    // Cell (2, 3) with grid seed 500 gives 2503. With at most 256 cells per axis, y cannot reach
    // the next multiple of 1000, so two cells of one grid get different seeds. Unsigned arithmetic
    // wraps, where signed overflow would be undefined.
    const uint32_t value = static_cast<uint32_t>(position.x) * 1000u + static_cast<uint32_t>(position.y) +
                           static_cast<uint32_t>(gridSeed);
    return static_cast<int>(value);
}

// The seed is the coordinate sum in thousandths: (1.5, 0, 2.25) gives 3750. Moving a grid
// therefore changes its layout, and grids with equal sums share a seed.
int GridSeedFor(const engine::Vec3& position) {
    const float scaled = (position.x + position.y + position.z) * 1000.0f;
    if (!std::isfinite(scaled)) return 0;
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(static_cast<double>(scaled));
    // The clamp comes before the cast because converting an out-of-range value is undefined; a
    // double holds both int limits exactly.
    return static_cast<int>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

std::string CellText(CellPosition p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// A default house covers one cell and has a look for level 1 or lower. The block's z is not
// checked.
bool IsDefaultHouse(const AllowedConfig& allowed) {
    return allowed.config && allowed.config->blockSize.x == 1 && allowed.config->blockSize.y == 1 &&
           allowed.config->GetMinLevel() < 2;
}

}  // namespace

HouseSlot* HouseGrid::HouseRange::Iterator::operator*() const {
    return (*m_cells)[m_index].slot.Get();
}

// Tests the current index first, so it stays put on a cell with a house; to move on, the index
// must be raised before the call. With no house left it stops at the number of cells.
void HouseGrid::HouseRange::Iterator::Skip() {
    while (m_index < m_cells->size()) {
        const HouseSlot* slot = (*m_cells)[m_index].slot.Get();
        if (slot && slot->hasHouse()) return;
        ++m_index;
    }
}

void HouseGrid::Reflect(engine::TypeBuilder<HouseGrid>& t) {
    t.Field("m_gridSize", &HouseGrid::m_gridSize)
        .Field("m_gridCellSize", &HouseGrid::m_gridCellSize)
        .Field("m_content", &HouseGrid::m_content)
        .Field("m_excludedCells", &HouseGrid::m_excludedCells)
        .Field("m_evolutionRequired", &HouseGrid::m_evolutionRequired)
        .Field("m_cellsContainer", &HouseGrid::m_cellsContainer)
        .Field("m_houseSlotPrefab", &HouseGrid::m_houseSlotPrefab);
}

// The order matters: the seed needs the transform, and shuffling needs the created cells. OnEnable
// and Start then work on the shuffled list.
void HouseGrid::Awake() {
    ObjectTrackerExtensions::Track<HouseGrid>(this);
    m_seed = GridSeedFor(transform().position());
    if (!m_content)
        engine::Log::Error("HouseGrid '" + gameObject().name() + "' has no content; it stays empty");
    // A copy of the entries, because SetUpCells removes used-up kinds from it and must not alter
    // the content asset.
    m_defaultHouses.clear();
    if (m_content)
        for (const AllowedConfig& allowed : m_content->allowedConfigs)
            if (IsDefaultHouse(allowed)) m_defaultHouses.push_back(allowed);
    CreateCells();
    // This order decides which cell gets the first chance to merge in a pass. The cached house
    // list stores indexes into m_cells, so reordering later would require dropping that cache.
    SeededShuffle(m_cells, m_seed);
}

void HouseGrid::CreateCells() {
    CellPosition size = m_gridSize;
    if (size.x < 0 || size.y < 0 || size.x > kMaxCellsPerAxis || size.y > kMaxCellsPerAxis) {
        engine::Log::Error("HouseGrid '" + gameObject().name() + "': grid size " + CellText(size) +
                           " is outside 0.." + std::to_string(kMaxCellsPerAxis) + "; clamped");
        size = {std::clamp(size.x, 0, kMaxCellsPerAxis), std::clamp(size.y, 0, kMaxCellsPerAxis)};
        // Written back because GetInfluenceMultiplier measures the distance to the edge with
        // m_gridSize.
        m_gridSize = size;
    }
    engine::Transform* parent = m_cellsContainer ? m_cellsContainer.Get() : &transform();
    m_cells.clear();
    m_cells.reserve(static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
    for (int x = 0; x < size.x; ++x) {
        for (int y = 0; y < size.y; ++y) {
            const CellPosition position{x, y};
            // An excluded cell gets no entry at all, so GetCell returns null there and no merge
            // can cover it.
            if (std::find(m_excludedCells.begin(), m_excludedCells.end(), position) != m_excludedCells.end())
                continue;
            // Without a prefab, or when creating from it fails, a bare object takes its place, so
            // the cell still gets a slot.
            engine::GameObject* object =
                m_houseSlotPrefab ? engine::Instantiate(m_houseSlotPrefab, parent) : nullptr;
            if (!object) {
                object = engine::GameObject::Create("HouseSlot " + CellText(position));
                object->transform().SetParent(parent, false);
            }
            HouseSlot* slot = object->GetComponent<HouseSlot>();
            if (!slot) slot = object->AddComponent<HouseSlot>();
            // The position comes from the grid's own transform, even when the slots hang under a
            // separate container.
            object->transform().SetPosition(transform().TransformPoint(GetCellCenterPositionLocal(position)));
            m_cells.push_back({position, slot});
        }
    }
}

// A level change asks for a pass and drops the cached house list; a config change only drops the
// list, since the passes themselves change configs.
void HouseGrid::OnEnable() {
    m_slotListeners.reserve(m_cells.size());
    for (const HouseCell& cell : m_cells)
        if (HouseSlot* slot = cell.slot.Get()) {
            const int level = slot->onLevelUpdated.AddListener([this](const BuildingInfluence&, bool, float) {
                m_nextUpgradeTimer = 0;  // a pass on the next frame
                m_houseCellsKnown = false;
            });
            const int config = slot->onHouseConfigChanged.AddListener(
                [this](const BuildingInfluence&, bool, float) { m_houseCellsKnown = false; });
            m_slotListeners.push_back({cell.slot, level, config});
        }
    m_houseCellsKnown = false;
}

// A slot may be gone by now, so each reference is checked first. Clearing the list keeps the next
// OnEnable from adding to old entries.
void HouseGrid::OnDisable() {
    for (const SlotListeners& listeners : m_slotListeners)
        if (HouseSlot* live = listeners.slot.Get()) {
            live->onLevelUpdated.RemoveListener(listeners.level);
            live->onHouseConfigChanged.RemoveListener(listeners.config);
        }
    m_slotListeners.clear();
    m_houseCellsKnown = false;
}

void HouseGrid::Start() {
    SetUpCells();
}

// Repeatable for a given seed and content: one generator serves the multipliers and then the house
// picks, both in cell order. An extra draw anywhere would change what follows. Multipliers and
// offsets are set before the closing upgrade attempt, which compares power levels.
void HouseGrid::SetUpCells() {
    engine::Rng generator = SeededGenerator(m_seed);
    for (const HouseCell& cell : m_cells)
        if (HouseSlot* slot = cell.slot.Get())
            slot->SetInfluenceMultiplier(GetInfluenceMultiplier(cell.position, generator));

    // A cell waiting for evolution n only counts what goes beyond full earlier evolutions.
    const AllBuildingsConfig* buildings = CityServices::BuildingsConfig();
    auto fullInfluenceUpTo = [buildings](int evolutions) {
        float total = 0;
        for (int k = 1; buildings && k <= evolutions; ++k) total += GetFullEvolutionInfluence(*buildings, k);
        return total;
    };
    for (const HouseCell& cell : m_cells) {
        HouseSlot* slot = cell.slot.Get();
        if (!slot) continue;
        auto entry = std::find_if(m_evolutionRequired.begin(), m_evolutionRequired.end(),
                                  [&](const EvolutionRequired& e) { return e.position == cell.position; });
        // Evolution 1 has no earlier evolutions to fill, so such entries need no offset.
        if (entry == m_evolutionRequired.end() || entry->evolutionNumber < 2) continue;
        slot->SetEvolutionRequired(entry->evolutionNumber);
        // A cell that requires evolution 3 is lowered by the full influence of evolutions 1 and 2.
        // Without a buildings config the sum is 0.
        slot->SetInfluenceOffset(-fullInfluenceUpTo(entry->evolutionNumber - 1));
    }

    m_existingConfigsCount.clear();
    for (const HouseCell& cell : m_cells) {
        HouseSlot* slot = cell.slot.Get();
        if (!slot) continue;
        if (m_defaultHouses.empty()) {
            engine::Log::Error("Can't place any default house!");
            break;
        }
        const int k = generator.Range(0, static_cast<int>(m_defaultHouses.size()));
        const AllowedConfig picked = m_defaultHouses[static_cast<size_t>(k)];
        slot->SetHouseConfig(picked.config.get(), false, 0);
        const int count = ++m_existingConfigsCount[picked.config.get()];
        // A limit of 0 means unlimited. With a limit of 2, the second placement removes the kind,
        // so later cells draw from the rest. The shortened list also serves later downgrades.
        if (picked.limit > 0 && count >= picked.limit) m_defaultHouses.erase(m_defaultHouses.begin() + k);
    }
    m_houseCellsKnown = false;  // the multipliers and offsets above change houses without an event
    TryToUpgradeHouseGrid(false);
}

// Blends from the minimum range at the edge to the maximum range in the middle, then draws within
// the result. In a 7x7 grid half is 3, so cell (3, 3) has t = 1, (1, 3) has t = 1/3 and (0, 3) has
// t = 0.
float HouseGrid::GetInfluenceMultiplier(CellPosition position, engine::Rng& generator) const {
    const HouseGridContent* content = m_content.get();
    const engine::Vec2 minRange = content ? content->minInfluenceMultiplier : engine::Vec2(1, 1);
    const engine::Vec2 maxRange = content ? content->maxInfluenceMultiplier : engine::Vec2(1, 1);
    const int m = std::min(m_gridSize.x, m_gridSize.y);
    engine::Vec2 range = maxRange;
    // A side of 1 or 2 has no inner cells, so the maximum range applies. From 3 on, half is at
    // least 1 and can be divided by.
    if (m > 2) {
        const int d =
            std::min({position.x, position.y, m_gridSize.x - 1 - position.x, m_gridSize.y - 1 - position.y});
        const float half = std::floor(static_cast<float>(m - 1) * 0.5f);
        const float t = std::clamp(static_cast<float>(d) / half, 0.0f, 1.0f);
        range = (1 - t) * minRange + t * maxRange;
    }
    return range.x + (range.y - range.x) * generator.Value01();
}

void HouseGrid::LateUpdate() {
    if (!m_content) return;
    m_nextUpgradeTimer -= engine::Engine::Get().deltaTime();
    if (m_nextUpgradeTimer > 0) return;
    // Downgrading first lets cells that just fell back to 1x1 houses merge again in the same pass.
    // The upgrade must follow, because it also sets the timer for the next pass.
    TryToDowngradeHouseGrid(true);
    TryToUpgradeHouseGrid(true);
}

float HouseGrid::AnimationDelay() const {
    return m_content ? m_content->upgradeAnimationDelayRandom() : 0;
}

// Collects, for each block size, the kinds a house of that size may turn into. A target must be at
// least as large on every axis.
void HouseGrid::RebuildUpgradeMatrix() {
    // Emptied, not cleared: the lists keep their storage, so a pass allocates nothing. A size whose
    // list stays empty is the same as no entry (no candidates, nothing happens).
    for (auto& entry : m_upgradeMatrix) entry.second.clear();
    if (!m_content) return;
    const auto& allowed = m_content->allowedConfigs;
    for (size_t i = 0; i < allowed.size(); ++i) {
        for (size_t j = 0; j < allowed.size(); ++j) {
            const HouseConfig* from = allowed[i].config.get();
            const HouseConfig* to = allowed[j].config.get();
            if (i == j || !from || !to || from == to) continue;
            const Vector3Int& a = from->blockSize;
            const Vector3Int& b = to->blockSize;
            if (b.x < a.x || b.y < a.y || b.z < a.z) continue;
            const bool sameSize = a == b;
            // A target of the same size must start above the old kind's top level, while a larger
            // one may start at it. If the old kind ends at level 5, a same-size target needs a
            // minimum of 6, a larger one 5.
            if (sameSize ? from->GetMaxLevel() >= to->GetMinLevel() : from->GetMaxLevel() > to->GetMinLevel())
                continue;
            // The key is the size alone, so a target found through one kind is offered to other
            // kinds of that size too.
            auto& targets = m_upgradeMatrix[a];
            if (std::find(targets.begin(), targets.end(), to) == targets.end()) targets.push_back(to);
        }
    }
}

void HouseGrid::TryToUpgradeHouseGrid(bool animated) {
    if (!m_content) return;
    m_nextUpgradeTimer = m_content->upgradeCheckTimerRandom();
    RebuildUpgradeMatrix();
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const HouseSlot* slot = m_cells[i].slot.Get();
        // The config is read afresh for each cell, so one that an earlier merge in this pass
        // emptied is skipped.
        if (!slot || !slot->config()) continue;
        auto targets = m_upgradeMatrix.find(slot->config()->blockSize);
        if (targets != m_upgradeMatrix.end()) TryToUpgradeCell(m_cells[i], targets->second, animated);
    }
}

// Makes at most one change per call: the first candidate that fits wins.
void HouseGrid::TryToUpgradeCell(const HouseCell& cell, const std::vector<const HouseConfig*>& candidates,
                                 bool animated) {
    HouseSlot* origin = cell.slot.Get();
    if (candidates.empty() || !origin) return;
    // Only read before the first change below, which ends the call: a listener reaching this grid
    // again cannot disturb the walk.
    std::vector<const HouseConfig*>& order = m_candidateOrder;
    order.assign(candidates.begin(), candidates.end());
    // The seed depends on the cell and grid alone, so the same candidates come in the same order
    // on each pass.
    SeededShuffle(order, WrappingCellSeed(cell.position, m_seed));
    for (const HouseConfig* upgrade : order) {
        // Kinds of one size share a target list, which can hold the cell's own kind; turning a house
        // into itself changes nothing and, with the fixed order, would block every real merge.
        if (!upgrade || upgrade == origin->config() || !CanUpgradeCell(cell, *upgrade)) continue;
        // Drawn once per merge, so the covered cells share one delay.
        const float delay = AnimationDelay();
        for (int i = 0; i < upgrade->blockSize.x; ++i) {
            for (int j = 0; j < upgrade->blockSize.y; ++j) {
                HouseSlot* covered = GetCell({cell.position.x + i, cell.position.y + j});
                if (!covered) continue;
                if (i == 0 && j == 0) {
                    if (engine::Log::DebugWanted())
                        engine::Log::Debug("Cell '" + CellText(cell.position) + "' is upgraded to '" +
                                           upgrade->resourcePath() + "'");
                    // The origin takes the new house and the rest are emptied. A 2x2 merge at (3,
                    // 4) puts the config there and clears (3, 5), (4, 4) and (4, 5).
                    covered->SetHouseConfig(upgrade, animated, delay);
                } else {
                    covered->SetHouseConfig(nullptr, animated, delay);
                }
            }
        }
        return;
    }
}

// Checks the whole footprint before anything changes: each cell must exist, have the needed level
// and belong to a house that the new one swallows completely. The limit for the kind is tested
// last.
bool HouseGrid::CanUpgradeCell(const HouseCell& cell, const HouseConfig& upgrade) const {
    const HouseSlot* origin = cell.slot.Get();
    if (!origin || origin->IsAffectedBySomeAccident()) return false;
    const Vector3Int size = upgrade.blockSize;
    if (size.x <= 0 || size.y <= 0) return false;
    const int minLevel = upgrade.GetMinLevel();
    const HouseConfig* originKind = origin->config();
    for (int i = 0; i < size.x; ++i) {
        for (int j = 0; j < size.y; ++j) {
            const CellPosition q{cell.position.x + i, cell.position.y + j};
            const HouseSlot* covered = GetCell(q);
            if (!covered || covered->currentPowerLevelFinal() < minLevel) return false;
            if (const HouseConfig* kind = covered->config()) {
                // Burning houses take no part in merging, wherever they stand in the footprint.
                if (covered->IsAffectedBySomeAccident()) return false;
                // A 2x2 footprint at (3, 4) ends at x = 4. A 2x1 house standing at (4, 4) reaches
                // x = 5, so merging would cut it in half.
                if (q.x + kind->blockSize.x - 1 > cell.position.x + size.x - 1 ||
                    q.y + kind->blockSize.y - 1 > cell.position.y + size.y - 1)
                    return false;
            } else if (originKind && (i >= originKind->blockSize.x || j >= originKind->blockSize.y)) {
                return false;  // an empty cell belonging to another house
            }
        }
    }
    if (!m_content) return true;
    // Only the count of this kind matters: counted in place, so a pass allocates nothing.
    int existing = 0;
    // The count is taken before the merge, so reaching the limit already refuses: with a limit of
    // 2, two existing houses block a third.
    for (const HouseCell& c : m_cells)
        if (const HouseSlot* slot = c.slot.Get(); slot && slot->config() == &upgrade) ++existing;
    for (const AllowedConfig& allowed : m_content->allowedConfigs)
        if (allowed.config.get() == &upgrade && allowed.limit >= 1 && existing >= allowed.limit) return false;
    return true;
}

// Breaks up a house whose origin has dropped below the kind's minimum level; the levels of the
// other covered cells are not asked. Each covered cell gets its own randomly drawn default house.
void HouseGrid::TryToDowngradeHouseGrid(bool animated) {
    if (m_defaultHouses.empty()) {
        engine::Log::Error("Can't downgrade houses without proper 1x1 default houses!");
        return;
    }
    for (size_t c = 0; c < m_cells.size(); ++c) {
        const HouseCell& cell = m_cells[c];
        const HouseSlot* slot = cell.slot.Get();
        if (!slot || !slot->config() || slot->IsAffectedBySomeAccident()) continue;
        const HouseConfig* kind = slot->config();
        if (slot->currentPowerLevelFinal() >= kind->GetMinLevel()) continue;
        const float delay = AnimationDelay();
        const Vector3Int size = kind->blockSize;
        for (int i = 0; i < size.x; ++i) {
            for (int j = 0; j < size.y; ++j) {
                HouseSlot* covered = GetCell({cell.position.x + i, cell.position.y + j});
                if (!covered) continue;
                // Uses the shared random source, not the grid's seed, so the houses left after a
                // downgrade differ between runs.
                const int k = engine::Random::Range(0, static_cast<int>(m_defaultHouses.size()));
                covered->SetHouseConfig(m_defaultHouses[static_cast<size_t>(k)].config.get(), animated,
                                        delay);
            }
        }
    }
}

// The list is rebuilt on demand. While the grid is disabled no slot events reach it, so the stored
// list is not relied on and each call scans the cells.
const std::vector<uint32_t>& HouseGrid::HouseCells() const {
    if (m_houseCellsKnown && isActiveAndEnabled()) return m_houseCells;
    m_houseCells.clear();
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (const HouseSlot* slot = m_cells[i].slot.Get(); slot && slot->hasHouse())
            m_houseCells.push_back(static_cast<uint32_t>(i));
    m_houseCellsKnown = true;
    return m_houseCells;
}

int HouseGrid::HousesAmount() const {
    return static_cast<int>(HouseCells().size());
}

// Returns null when there are no houses. The drawn slot is checked again because the cached list
// may name one that has since been destroyed.
HouseSlot* HouseGrid::RandomHouse() const {
    const std::vector<uint32_t>& houses = HouseCells();
    if (houses.empty()) return nullptr;
    const size_t k = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(houses.size())));
    HouseSlot* slot = m_cells[houses[k]].slot.Get();
    if (slot && slot->hasHouse()) return slot;
    // A house went away unheard (its object destroyed): the same draw over the list as it is now.
    m_houseCellsKnown = false;
    const std::vector<uint32_t>& now = HouseCells();
    // Reuses the first draw: index 7 of 8 houses becomes 7 % 7 = 0 if 7 are left.
    return now.empty() ? nullptr : m_cells[now[k % now.size()]].slot.Get();
}

// Finds the house covering a cell, not just one rooted there: a 2x2 house at (3, 4) is also
// returned for (4, 5).
HouseSlot* HouseGrid::HouseInCell(int x, int y) const {
    for (const HouseCell& cell : m_cells) {
        HouseSlot* slot = cell.slot.Get();
        if (!slot || !slot->hasHouse()) continue;
        const Vector3Int size = slot->config()->blockSize;
        if (x >= cell.position.x && x < cell.position.x + size.x && y >= cell.position.y &&
            y < cell.position.y + size.y)
            return slot;
    }
    return nullptr;
}

std::vector<HouseSlot*> HouseGrid::Neighbours(const HouseSlot* slot) const {
    std::vector<HouseSlot*> result;
    Neighbours(slot, result);
    return result;
}

// Looks at the ring of cells around the footprint, corners included. For a 2x2 house at (3, 4)
// that is x 2 to 5 in rows 3 and 6, plus y 4 to 5 in columns 2 and 5. The old content of result is
// dropped, even for an unknown slot.
void HouseGrid::Neighbours(const HouseSlot* slot, std::vector<HouseSlot*>& result) const {
    result.clear();
    const HouseCell* cell = FindCell(slot);
    if (!cell || !slot->hasHouse()) return;
    const int x = cell->position.x, y = cell->position.y;
    const int bx = slot->config()->blockSize.x, by = slot->config()->blockSize.y;
    auto add = [&](int cx, int cy) {
        HouseSlot* house = HouseInCell(cx, cy);
        // A large neighbour can touch several ring cells but is listed once.
        if (house && house != slot && std::find(result.begin(), result.end(), house) == result.end())
            result.push_back(house);
    };
    for (int i = x - 1; i <= x + bx; ++i) {
        add(i, y - 1);
        add(i, y + by);
    }
    for (int j = y; j <= y + by - 1; ++j) {
        add(x - 1, j);
        add(x + bx, j);
    }
}

// Must search, because the shuffle means a cell's index does not follow from its position. Null
// means outside the grid, excluded, or a slot that is gone.
HouseSlot* HouseGrid::GetCell(CellPosition position) const {
    for (const HouseCell& cell : m_cells)
        if (cell.position == position) return cell.slot.Get();
    return nullptr;
}

const HouseCell* HouseGrid::FindCell(const HouseSlot* slot) const {
    // Without this check, null would match a cell whose slot has been destroyed.
    if (!slot) return nullptr;
    for (const HouseCell& cell : m_cells)
        if (cell.slot.Get() == slot) return &cell;
    return nullptr;
}

// Grid y runs along the local z axis, and cell (0, 0) is centred on the grid's origin. With 10 by
// 10 cells, (2, 3) lies at (20, 0, 30).
engine::Vec3 HouseGrid::GetCellCenterPositionLocal(CellPosition position) const {
    return {static_cast<float>(position.x) * m_gridCellSize.x, 0,
            static_cast<float>(position.y) * m_gridCellSize.y};
}

}  // namespace Game
