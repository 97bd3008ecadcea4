#pragma once
// One offer of the create-building popup: a building type's title, icon and price, and its buy
// button, tinted each frame by whether the money covers the price.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/Notification.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Game {

class BuildingConfig;
class SimpleButtonEffects;

class CreateBuildingPopupCard : public engine::Component {
public:
    // Shows the type and its price for the next building of the type.
    void Init(const BuildingConfig& config);
    // The buy button: raises onBuildPressed with the offered type (nothing before Init).
    void OnBuildPressed();

    const BuildingConfig* buildingConfig() const { return m_buildingConfig; }
    float costValue() const { return m_costValue; }
    SimpleButtonEffects* buttonEffects() const;

    // The price of the next building of a type, by the evolution table and the saved progress;
    // the largest float (never affordable) when either is missing.
    static float PriceOf(const BuildingConfig& config);

    Notification<const BuildingConfig&> onBuildPressed;

    static void Reflect(engine::TypeBuilder<CreateBuildingPopupCard>& t);

protected:
    void Update() override;

private:
    void UpdateButtonState();

    engine::Ref<engine::Text> m_title;
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::Text> m_cost;
    engine::Ref<SimpleButtonEffects> m_buttonEffects;

    const BuildingConfig* m_buildingConfig = nullptr;
    float m_costValue = 0.0f;
};

}  // namespace Game
