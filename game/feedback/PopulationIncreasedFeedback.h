#pragma once
// Floating "+N" messages over house grids whose population grew. Rises that come close together are
// summed into one message; a grid shows at most one message per cooldown.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class HouseGrid;
class Population;

class PopulationIncreasedFeedback : public engine::Component {
public:
    struct GridInfo {
        int populationNew = 0;
        int populationPrevious = 0;
        float spawnDelay = 0;
    };

    // Where a grid's message rises from: the middle of its houses, at the height of the tallest.
    // The grid's own position when it has no house.
    static engine::Vec3 MessagePoint(const HouseGrid& grid);

    static void Reflect(engine::TypeBuilder<PopulationIncreasedFeedback>& t);

protected:
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Entry {
        engine::Ref<HouseGrid> grid;
        GridInfo info;
    };
    Population* population() const;
    void Listen();
    void StopListening();
    void OnPopulationRecalculated(bool initialSetup);
    Entry* Find(const HouseGrid* grid);
    void Spawn(const HouseGrid& grid, int increase);

    engine::Ref<Population> m_population;
    engine::TemplateRef m_messagePrefab;
    engine::Ref<engine::Transform> m_messagesContainer;
    engine::Vec2 m_appearanceDelay{0.25f, 0.75f};
    float m_appearanceCooldown = 1;
    float m_offsetVertical = 0.5f;

    std::vector<Entry> m_grids;
    engine::Ref<Population> m_listenedPopulation;
    int m_listenerId = 0;
    bool m_started = false;
    bool m_warnedNoPrefab = false;
};

}  // namespace Game
