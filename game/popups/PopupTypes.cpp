/*
 * Enters in the type registry, by name, the components the popups are built from. The shared parts
 * come first: polygon types, sound types and the back-key handler. The popup shell, its animation,
 * the cards, the buttons and the popups themselves follow, and the popups that are scenes of their
 * own are declared last.
 */
#include "game/popups/PopupTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/core/BackButton.h"
#include "game/popups/BuildingPopupsOpener.h"
#include "game/popups/CreateBuildingPopup.h"
#include "game/popups/CreateBuildingPopupCard.h"
#include "game/popups/NewMilestonePopup.h"
#include "game/popups/OfflineIncomePopup.h"
#include "game/popups/SimpleButtonEffects.h"
#include "game/popups/UpgradeBuildingPopup.h"
#include "game/scenes/PopupAnimation.h"
#include "game/scenes/SceneDeclarations.h"
#include "game/scenes/SimplePopup.h"
#include "game/sound/SoundTypes.h"
#include "modules/procedural_polygons/PolygonTypes.h"

namespace Game {

void RegisterPopupTypes() {
    using engine::TypeRegistry;
    // The popups' panels, cards and buttons are procedural polygons.
    Brisk::ProceduralPolygons::RegisterProceduralPolygonTypes();
    // Popups sound when they open and when their buttons are tapped.
    RegisterSoundTypes();
    // Every popup that can be closed takes the back key.
    TypeRegistry::RegisterComponent<BackButton>("BackButton");
    // The string is the name a type is registered under. It does not follow the C++ class name, so
    // renaming a class leaves it unchanged.
    TypeRegistry::RegisterComponent<PopupAnimation>("PopupAnimation");
    TypeRegistry::RegisterComponent<SimpleButtonEffects>("SimpleButtonEffects");
    TypeRegistry::RegisterComponent<SimplePopup>("SimplePopup");
    TypeRegistry::RegisterComponent<CreateBuildingPopupCard>("CreateBuildingPopupCard");
    TypeRegistry::RegisterComponent<CreateBuildingPopup>("CreateBuildingPopup");
    TypeRegistry::RegisterComponent<UpgradeBuildingPopup>("UpgradeBuildingPopup");
    TypeRegistry::RegisterComponent<BuildingPopupsOpener>("BuildingPopupsOpener");
    TypeRegistry::RegisterComponent<OfflineIncomePopup>("OfflineIncomePopup");
    TypeRegistry::RegisterComponent<NewMilestonePopup>("NewMilestonePopup");
    // The two popups derived from SceneController need this second entry under the same name,
    // besides their component registration above.
    SceneDeclarations::Register<OfflineIncomePopup>("OfflineIncomePopup");
    SceneDeclarations::Register<NewMilestonePopup>("NewMilestonePopup");
}

}  // namespace Game
