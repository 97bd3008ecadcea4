#pragma once
// The popup scene that celebrates a population milestone. Opening it closes the upgrade popup; once
// hidden it closes its scene.
#include "engine/scene/TypeRegistry.h"
#include "game/popups/NewMilestonePopupSettings.h"
#include "game/scenes/SceneController.h"

namespace engine {
class Text;
}

namespace Game {

class PopulationConfig;
class SimplePopup;

class NewMilestonePopup : public SceneController<NewMilestonePopup, NewMilestonePopupSettings> {
public:
    // The population shown: the one handed over, else the threshold the live population last reached.
    int PopulationToShow();

    static void Reflect(engine::TypeBuilder<NewMilestonePopup>& t);

protected:
    void Start() override;

private:
    void OnDisappeared();

    engine::AssetRef<PopulationConfig> m_populationConfig;
    engine::Ref<SimplePopup> m_popup;
    engine::Ref<engine::Text> m_populationValueText;
    bool m_closing = false;
};

}  // namespace Game
