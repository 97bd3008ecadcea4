#pragma once
// What a building slot's tap opens: the create popup for an empty slot, the upgrade popup for a
// built one. Both popups sit in the gameplay scene; this component beside them is the one the
// slots find through the object tracker. A tap closes the other popup first, so only one shows.
// Unset references are filled from the popups found under this object.
#include <string>

#include "engine/scene/TypeRegistry.h"
#include "game/city/IBuildingPopups.h"

namespace Game {

class CreateBuildingPopup;
class UpgradeBuildingPopup;

class BuildingPopupsOpener : public IBuildingPopups {
public:
    void OpenCreate(const std::string& slotId) override;
    void OpenUpgrade(BuildingSlot& slot) override;

    static void Reflect(engine::TypeBuilder<BuildingPopupsOpener>& t);

protected:
    void Awake() override;

private:
    engine::Ref<CreateBuildingPopup> m_createPopup;
    engine::Ref<UpgradeBuildingPopup> m_upgradePopup;
};

}  // namespace Game
