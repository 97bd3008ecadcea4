#pragma once
// The parent of the road nodes in a scene; it names the node template used when the map is edited
// and does nothing while the game runs.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class RoadsContainer : public engine::Component {
public:
    const engine::TemplateRef& roadNodePrefab() const { return m_roadNodePrefab; }

    static void Reflect(engine::TypeBuilder<RoadsContainer>& t) {
        t.Field("m_roadNodePrefab", &RoadsContainer::m_roadNodePrefab);
    }

private:
    engine::TemplateRef m_roadNodePrefab;
};

}  // namespace Game
