/*
 * Registers the popup components and the polygon types they are drawn with, then declares two of
 * the popups to the scene system as well. One call does all of it, and it must come before popup
 * content is loaded.
 */
#include "game/ui/PopupTypes.h"

#include "engine/TypeRegistry.h"
#include "game/ui/BuildingPopupsOpener.h"
#include "game/ui/CreateBuildingPopup.h"
#include "game/ui/CreateBuildingPopupCard.h"
#include "game/ui/NewMilestonePopup.h"
#include "game/ui/OfflineIncomePopup.h"
#include "game/ui/PopupAnimation.h"
#include "game/ui/SceneDeclarations.h"
#include "game/ui/SimpleButtonEffects.h"
#include "game/ui/SimplePopup.h"
#include "game/ui/UpgradeBuildingPopup.h"
#include "modules/procedural_polygons/PolygonTypes.h"

namespace Game {

void RegisterPopupTypes() {
    using engine::TypeRegistry;
    // The popups' panels, cards and buttons are procedural polygons.
    Brisk::ProceduralPolygons::RegisterProceduralPolygonTypes();
    TypeRegistry::RegisterComponent<PopupAnimation>("PopupAnimation");
    TypeRegistry::RegisterComponent<SimpleButtonEffects>("SimpleButtonEffects");
    TypeRegistry::RegisterComponent<SimplePopup>("SimplePopup");
    TypeRegistry::RegisterComponent<CreateBuildingPopupCard>("CreateBuildingPopupCard");
    TypeRegistry::RegisterComponent<CreateBuildingPopup>("CreateBuildingPopup");
    TypeRegistry::RegisterComponent<UpgradeBuildingPopup>("UpgradeBuildingPopup");
    TypeRegistry::RegisterComponent<BuildingPopupsOpener>("BuildingPopupsOpener");
    TypeRegistry::RegisterComponent<OfflineIncomePopup>("OfflineIncomePopup");
    TypeRegistry::RegisterComponent<NewMilestonePopup>("NewMilestonePopup");
    // These two popups are entered twice, as components above and as scene declarations here,
    // under the same string in both. Renaming one means changing both lines together. The other
    // popups in this list are registered as components only.
    SceneDeclarations::Register<OfflineIncomePopup>("OfflineIncomePopup");
    SceneDeclarations::Register<NewMilestonePopup>("NewMilestonePopup");
}

}  // namespace Game
