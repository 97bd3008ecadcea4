#pragma once
// A rectangle of house cells placed in the scene. It fills itself at load with small houses in a
// layout seeded by its own position (the same city looks the same on every start and platform),
// then merges neighbouring houses into bigger kinds where the influence is strong enough and
// breaks them back into small ones where it has fallen.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/CityEconomy.h"
#include "game/city/HouseGridTypes.h"

namespace engine {
class Rng;
}

namespace Game {

class HouseSlot;

class HouseGrid final : public engine::Component {
public:
    // Walks the cells that have a house, in cell order, without copying them.
    class HouseRange {
    public:
        class Iterator {
        public:
            Iterator(const std::vector<HouseCell>* cells, size_t index) : m_cells(cells), m_index(index) {
                Skip();
            }
            HouseSlot* operator*() const;
            Iterator& operator++() {
                ++m_index;
                Skip();
                return *this;
            }
            bool operator!=(const Iterator& other) const { return m_index != other.m_index; }

        private:
            void Skip();
            const std::vector<HouseCell>* m_cells;
            size_t m_index;
        };
        explicit HouseRange(const std::vector<HouseCell>& cells) : m_cells(&cells) {}
        Iterator begin() const { return Iterator(m_cells, 0); }
        Iterator end() const { return Iterator(m_cells, m_cells->size()); }

    private:
        const std::vector<HouseCell>* m_cells;
    };

    const std::vector<HouseCell>& cells() const { return m_cells; }
    CellPosition gridSize() const { return m_gridSize; }
    engine::Vec2 gridCellSize() const { return m_gridCellSize; }
    const std::vector<CellPosition>& excludedCells() const { return m_excludedCells; }
    const std::vector<EvolutionRequired>& evolutionRequired() const { return m_evolutionRequired; }
    const std::vector<AllowedConfig>& defaultHouses() const { return m_defaultHouses; }
    // Derived from the grid's world position; every seeded choice of the set-up starts from it.
    int seed() const { return m_seed; }

    // Both answered from a list of the cells with a house, made again only after one of the
    // grid's houses changed (delivery vans and the fires ask every frame).
    int HousesAmount() const;
    HouseRange AllHouses() const { return HouseRange(m_cells); }
    // Uniformly chosen with the shared random source; null when there is no house.
    HouseSlot* RandomHouse() const;
    // The first house (in cell order) whose area covers the cell, or null.
    HouseSlot* HouseInCell(int x, int y) const;
    // Distinct houses touching the slot's house along its sides and corners.
    std::vector<HouseSlot*> Neighbours(const HouseSlot* slot) const;
    // The same into a list the caller keeps, so a fire spreading every few seconds allocates nothing.
    void Neighbours(const HouseSlot* slot, std::vector<HouseSlot*>& result) const;
    HouseSlot* GetCell(CellPosition position) const;
    engine::Vec3 GetCellCenterPositionLocal(CellPosition position) const;

    void TryToUpgradeHouseGrid(bool animated);
    void TryToDowngradeHouseGrid(bool animated);
    bool CanUpgradeCell(const HouseCell& cell, const HouseConfig& upgrade) const;
    void TryToUpgradeCell(const HouseCell& cell, const std::vector<const HouseConfig*>& candidates,
                          bool animated);

    static void Reflect(engine::TypeBuilder<HouseGrid>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void CreateCells();
    void SetUpCells();
    float GetInfluenceMultiplier(CellPosition position, engine::Rng& generator) const;
    void RebuildUpgradeMatrix();
    const HouseCell* FindCell(const HouseSlot* slot) const;
    float AnimationDelay() const;
    const std::vector<uint32_t>& HouseCells() const;

    CellPosition m_gridSize{0, 0};  // cells along x and along z
    engine::Vec2 m_gridCellSize{1, 1};
    engine::AssetRef<HouseGridContent> m_content;
    std::vector<CellPosition> m_excludedCells;
    std::vector<EvolutionRequired> m_evolutionRequired;
    engine::Ref<engine::Transform> m_cellsContainer;
    engine::TemplateRef m_houseSlotPrefab;

    std::vector<HouseCell> m_cells;
    std::vector<AllowedConfig> m_defaultHouses;
    struct BlockSizeOrder {
        bool operator()(const Vector3Int& a, const Vector3Int& b) const {
            return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
        }
    };
    std::map<Vector3Int, std::vector<const HouseConfig*>, BlockSizeOrder> m_upgradeMatrix;
    std::vector<const HouseConfig*> m_candidateOrder;  // TryToUpgradeCell's shuffled copy, kept
    // How many houses of each kind the set-up placed (merges count the cells in place).
    std::map<const HouseConfig*, int> m_existingConfigsCount;
    float m_nextUpgradeTimer = 0;
    int m_seed = 0;
    struct SlotListeners {
        engine::Ref<HouseSlot> slot;
        int level = 0;
        int config = 0;
    };
    std::vector<SlotListeners> m_slotListeners;
    // Indices into m_cells of the cells with a house, in cell order. Trusted only while the grid
    // listens to its houses (enabled): a change while disabled goes unheard.
    mutable std::vector<uint32_t> m_houseCells;
    mutable bool m_houseCellsKnown = false;
};

}  // namespace Game
