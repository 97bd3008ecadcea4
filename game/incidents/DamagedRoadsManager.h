#pragma once
// The city's damaged road segments: crimes damage them, cars drive slowly on them, builders take
// them one truck each, and their number lowers happiness. Damage is not saved.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "game/incidents/JobReach.h"
#include "game/traffic/IDamagedRoads.h"

namespace Game {

class Crossroad;
class DamagedRoad;

class DamagedRoadsManager : public IDamagedRoads {
public:
    // Nothing when the pair (in either order) is damaged already.
    void MarkAsDestroyed(Crossroad* from, Crossroad* to);
    bool IsDestroyed(const Crossroad* from, const Crossroad* to) const override;
    // The first damaged segment no builder has taken among those `reach` allows (all when it is
    // empty); the position does not matter.
    DamagedRoad* NextRoadToFix(const engine::Vec3& position, const JobReach& reach = {});
    int DamagedRoads() const;
    // Drops segments whose repair is done.
    void Cleanup() const;
    // Testing aid (the D key): damages a random built segment.
    void DamageRandomSegment();

    // The damaged segments, in the order they were damaged.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        Cleanup();
        for (const Entry& e : m_visuals)
            if (DamagedRoad* road = e.road.Get()) visit(*road);
    }

    static void Reflect(engine::TypeBuilder<DamagedRoadsManager>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    struct Entry {
        engine::Ref<Crossroad> outer, inner;  // outer has the smaller routing id
        engine::Ref<DamagedRoad> road;
    };
    static void Key(const Crossroad* a, const Crossroad* b, const Crossroad*& outer, const Crossroad*& inner);
    const Entry* Find(const Crossroad* a, const Crossroad* b) const;

    engine::TemplateRef m_damagedRoadPrefab;
    engine::Ref<engine::Transform> m_container;
    mutable std::vector<Entry> m_visuals;
    bool m_reportedBadTemplate = false;
};

}  // namespace Game
