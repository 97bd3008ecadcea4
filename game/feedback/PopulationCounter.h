#pragma once
// The population counter of the screen with its milestone bar. A rise is counted up over a few
// seconds; when the count passes a milestone the milestone popup is opened, and the count waits
// while that popup (or any scene load) is under way.
#include <string>

#include "engine/animation/Ease.h"
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Game {

class Population;
class PopulationConfig;

class PopulationCounter : public engine::Component {
public:
    int displayedPopulation() const { return m_displayedPopulation; }
    int displayedMilestone() const { return m_displayedMilestone; }
    bool isCounting() const { return m_counting; }

    // A milestone popup is queued, loading or open.
    static bool IsMilestonePopupPresent();

    static void Reflect(engine::TypeBuilder<PopulationCounter>& t);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Population* population() const;
    const PopulationConfig* config() const;
    void Listen();
    void StopListening();
    void OnPopulationRecalculated(bool initialSetup);
    void ShowValue(int value, bool fullBar);

    engine::Ref<engine::Text> m_valueText;
    engine::AssetRef<PopulationConfig> m_populationConfig;
    engine::Ref<Population> m_population;
    engine::Ref<engine::Image> m_progressBar;
    std::string m_increaseEasing = "InOutSine";
    float m_increaseDuration = 3;

    engine::Ease m_ease = engine::Ease::InOutSine;
    int m_displayedPopulation = 0;
    int m_displayedMilestone = 0;
    bool m_counting = false;
    int m_countFrom = 0;
    int m_countTo = 0;
    float m_elapsed = 0;
    engine::Ref<Population> m_listenedPopulation;
    int m_listenerId = 0;
    bool m_started = false;
};

}  // namespace Game
