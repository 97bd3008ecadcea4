#pragma once
// The road segment between two linked nodes, made from the builder's template the first time the
// network touches the pair. Its level picks which line visuals show; the level-1 line completes
// the segment: from then on cars and routing may use it.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/scene/TypeRegistry.h"
#include "game/traffic/EvolvedRoadVisual.h"

namespace engine {
class ParticleEmitter;
}

namespace Game {

class RoadNode;

class RoadConnection : public engine::Component {
public:
    // The level-1 visual is complete.
    bool isBuilt = false;
    // The highest level the segment was asked to show.
    int evolutionLevel = 0;
    // Ends of the segment, from the last call that raised its level (p1 at its "from" node).
    engine::Vec3 p1{0}, p2{0};

    // Nothing when the segment already has this level or more. Not animated: at once and silent;
    // animated: grows over the next frames and posts OnRoadConnectionBuilt when its first line is
    // complete.
    void Show(RoadNode* from, RoadNode* to, int level, bool animated);

    const std::vector<EvolvedRoadVisual>& visuals() const { return m_visuals; }
    bool isGrowing() const;
    // Moves on whenever any segment's level changes or a segment goes: what a level read from a
    // segment stays true for (cars keep the level of the segment they drive on).
    static uint64_t LevelsVersion() { return s_levelsVersion; }

    static void Reflect(engine::TypeBuilder<RoadConnection>& t);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Grow(engine::Ref<RoadNode> to, int generation);
    void Complete(RoadNode* to);
    // Each level's look replaces the one before: lines of lower levels under a complete line of a
    // higher level are not drawn.
    void HideCoveredLines();

    engine::Vec2 m_randomPause{0, 0};
    engine::Ref<engine::ParticleEmitter> m_onExpandingFeedback;
    std::vector<EvolvedRoadVisual> m_visuals;

    engine::RoutineHandle m_growth;
    // Tells a growth that was replaced (possibly from inside itself) that it is no longer current.
    int m_growthGeneration = 0;
    static inline uint64_t s_levelsVersion = 0;
};

}  // namespace Game
