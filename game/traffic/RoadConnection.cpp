/*
 * Raises a segment's level and reveals its lines up to that level, at once or through a routine
 * that grows them one after another. Show records the level and the ends, then either finishes the
 * segment itself or leaves that to Grow, which calls Complete after a level-1 line. Each accepted
 * Show also raises the growth generation, by which an older growth learns that it was replaced.
 */
#include "game/traffic/RoadConnection.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Rng.h"
#include "engine/world/ParticleEmitter.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/Services.h"
#include "game/traffic/RoadLineVisual.h"
#include "game/traffic/RoadNode.h"

namespace Game {

void RoadConnection::Reflect(engine::TypeBuilder<RoadConnection>& t) {
    t.Field("m_randomPause", &RoadConnection::m_randomPause)
        .Field("m_onExpandingFeedback", &RoadConnection::m_onExpandingFeedback)
        .Field("m_visuals", &RoadConnection::m_visuals);
}

void RoadConnection::Awake() {
    // Its lines are in world space; the segment itself lies flat at the origin.
    transform().SetPositionAndRotation(engine::Vec3(0), engine::QuatFromEulerDegrees({-90, 0, 0}));
}

void RoadConnection::OnDestroy() {
    // The segment's level goes with it, so levels kept by others must be read again.
    ++s_levelsVersion;
}

bool RoadConnection::isGrowing() const {
    return m_growth && engine::Engine::Get().routines().IsRunning(m_growth);
}

void RoadConnection::Show(RoadNode* from, RoadNode* to, int level, bool animated) {
    // Levels only rise: after level 2, a call for level 1 changes nothing, not even the ends.
    if (!from || !to || evolutionLevel >= level) return;
    evolutionLevel = level;
    ++s_levelsVersion;
    p1 = from->transform().position();
    p2 = to->transform().position();
    // The near end counts as connected at once, the far end only when the segment is built.
    from->isConnected = true;
    if (animated) {
        if (m_growth) StopRoutine(m_growth);
        m_growth = StartRoutine(Grow(engine::Ref<RoadNode>(to), ++m_growthGeneration));
        return;
    }
    if (m_growth) StopRoutine(m_growth);
    m_growth = {};
    ++m_growthGeneration;
    to->isConnected = true;
    for (const EvolvedRoadVisual& entry : m_visuals)
        if (RoadLineVisual* visual = entry.visual.Get(); visual && entry.level <= evolutionLevel)
            visual->Show(false);
    // Set directly instead of through Complete, which would post the event.
    isBuilt = true;
    HideCoveredLines();
}

void RoadConnection::HideCoveredLines() {
    int top = 0;
    for (const EvolvedRoadVisual& entry : m_visuals)
        if (const RoadLineVisual* visual = entry.visual.Get(); visual && visual->isBuilt())
            top = std::max(top, entry.level);
    for (const EvolvedRoadVisual& entry : m_visuals)
        if (RoadLineVisual* visual = entry.visual.Get(); visual && visual->isBuilt())
            visual->SetCovered(entry.level < top);
}

engine::Routine RoadConnection::Grow(engine::Ref<RoadNode> to, int generation) {
    if (engine::ParticleEmitter* fx = m_onExpandingFeedback.Get()) fx->Play();
    const float low = std::min(m_randomPause.x, m_randomPause.y);
    const float high = std::max(m_randomPause.x, m_randomPause.y);
    const float pause = engine::Random::Range(low, high);
    if (pause > 0) co_await engine::WaitForSeconds{pause};
    // Index walk: the list belongs to this component and does not change while it grows.
    for (size_t i = 0; i < m_visuals.size(); ++i) {
        const EvolvedRoadVisual entry = m_visuals[i];
        RoadLineVisual* visual = entry.visual.Get();
        // Skipping built lines lets a growth to a higher level add only what is lacking.
        if (!visual || entry.level > evolutionLevel || visual->isBuilt()) continue;
        visual->Show(true);
        // A line destroyed while growing also ends the wait, or the routine would never go on.
        co_await engine::WaitUntil([ref = entry.visual] {
            RoadLineVisual* v = ref.Get();
            return !v || v->isBuilt();
        });
        if (entry.level == 1) Complete(to.Get());
        // The event posted by Complete can lead back into Show and start a newer growth, which
        // then owns the particles and the handle; this one must leave both alone.
        if (generation != m_growthGeneration) co_return;
        HideCoveredLines();
    }
    // A template without a level-1 line still has to open the segment.
    if (!isBuilt && evolutionLevel >= 1) Complete(to.Get());
    if (generation != m_growthGeneration) co_return;
    if (engine::ParticleEmitter* fx = m_onExpandingFeedback.Get()) fx->Stop();
    m_growth = {};
}

void RoadConnection::Complete(RoadNode* to) {
    if (isBuilt) return;
    // Both flags are set before the event goes out, because the builder spreads only from a node
    // that is already connected.
    if (to) to->isConnected = true;
    isBuilt = true;
    if (IEventBus* bus = Services::Get<IEventBus>())
        bus->Post(OnRoadConnectionBuilt{engine::Ref<RoadNode>(to)});
}

}  // namespace Game
