#pragma once
// The glimpse of the next island: locked with the population it waits for until the city reaches
// that milestone, then open for good.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class Text;
}

namespace Game {

class Population;
class PopulationConfig;

class NextIslandTeaser : public engine::Component {
public:
    bool isUnlocked() const { return m_isUnlocked; }

    static void Reflect(engine::TypeBuilder<NextIslandTeaser>& t);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    const PopulationConfig* config() const;
    void Refresh();

    int m_populationMilestone = 1;
    engine::Ref<engine::Text> m_populationText;
    engine::Ref<engine::GameObject> m_lockedVisual;
    engine::Ref<engine::GameObject> m_unlockedVisual;
    engine::AssetRef<PopulationConfig> m_populationConfig;
    bool m_isUnlocked = false;

    engine::Ref<Population> m_listenedPopulation;
    int m_listener = 0;
};

}  // namespace Game
