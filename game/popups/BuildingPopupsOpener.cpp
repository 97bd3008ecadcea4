/*
 * Routes a tap on a building slot to one of two popups and keeps them from showing together. Awake
 * registers the object under IBuildingPopups and fills unset popup references. OpenCreate and
 * OpenUpgrade mirror each other: each cancels the other popup if it is open, then shows its own.
 */
#include "game/popups/BuildingPopupsOpener.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/popups/CreateBuildingPopup.h"
#include "game/popups/UpgradeBuildingPopup.h"

namespace Game {

void BuildingPopupsOpener::Reflect(engine::TypeBuilder<BuildingPopupsOpener>& t) {
    t.Field("m_createPopup", &BuildingPopupsOpener::m_createPopup)
        .Field("m_upgradePopup", &BuildingPopupsOpener::m_upgradePopup);
}

void BuildingPopupsOpener::Awake() {
    ObjectTrackerExtensions::Track<IBuildingPopups>(this);
    // Templates cannot point into the templates they nest, so by default the popups are the children.
    if (!m_createPopup.IsSet())
        m_createPopup = gameObject().GetComponentInChildren<CreateBuildingPopup>(true);
    if (!m_upgradePopup.IsSet())
        m_upgradePopup = gameObject().GetComponentInChildren<UpgradeBuildingPopup>(true);
}

void BuildingPopupsOpener::OpenCreate(const std::string& slotId) {
    CreateBuildingPopup* create = m_createPopup.Get();
    // Checked before the other popup is touched: without a create popup, an open upgrade popup
    // stays open.
    if (!create) {
        engine::Log::Error("BuildingPopupsOpener on '" + gameObject().name() + "' has no create popup");
        return;
    }
    if (UpgradeBuildingPopup* upgrade = m_upgradePopup.Get(); upgrade && upgrade->isOpen())
        upgrade->OnCancelPressed();
    create->Show(slotId);
}

void BuildingPopupsOpener::OpenUpgrade(BuildingSlot& slot) {
    UpgradeBuildingPopup* upgrade = m_upgradePopup.Get();
    if (!upgrade) {
        engine::Log::Error("BuildingPopupsOpener on '" + gameObject().name() + "' has no upgrade popup");
        return;
    }
    // Goes through the same handler as a cancel press, so the create popup also forgets its slot
    // and plays its disappearance.
    if (CreateBuildingPopup* create = m_createPopup.Get(); create && create->isOpen())
        create->OnCancelPressed();
    upgrade->Show(slot);
}

}  // namespace Game
