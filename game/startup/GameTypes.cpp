/*
 * Gathers the registrations of the modules and the game's areas into one call. Preloading makes it
 * before asking SceneDeclarations for the start-up scene and before loading assets, since both
 * depend on names registered here. A new area's registration function has to be added to
 * RegisterGameTypes to take effect.
 */
#include "game/startup/GameTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/analytics/GameAnalyticsTypes.h"
#include "game/city/CityTypes.h"
#include "game/city/SkinTypes.h"
#include "game/core/BackButton.h"
#include "game/debugmenu/GameDebugMenus.h"
#include "game/economy/EconomyTypes.h"
#include "game/feedback/FeedbackTypes.h"
#include "game/incidents/IncidentTypes.h"
#include "game/input/InputTypes.h"
#include "game/popups/PopupTypes.h"
#include "game/scenes/SceneDeclarations.h"
#include "game/scenes/SceneTypes.h"
#include "game/sound/SoundTypes.h"
#include "game/startup/GameplaySceneController.h"
#include "game/time/TimeTypes.h"
#include "game/traffic/TrafficTypes.h"
#include "modules/procedural_polygons/PolygonTypes.h"
#include "modules/safe_area/SafeAreaTypes.h"

namespace Game {

void RegisterGameplaySceneTypes() {
    engine::TypeRegistry::RegisterComponent<GameplaySceneController>("GameplaySceneController");
    // The component name above lets a scene file hold the controller; this ties the controller's
    // type to the scene's name. The startUp flag marks the scene that Preloading reads ahead.
    SceneDeclarations::Register<GameplaySceneController>("GameplayScene", {.startUp = true});
}

void RegisterGameTypes() {
    // The modules' interface types, which the game's scenes use.
    Brisk::ProceduralPolygons::RegisterProceduralPolygonTypes();
    Brisk::SafeArea::RegisterSafeAreaTypes();
    engine::TypeRegistry::RegisterComponent<BackButton>("BackButton");
    RegisterEconomyTypes();
    RegisterCityTypes();
    RegisterSkinTypes();
    RegisterTimeTypes();
    RegisterSoundTypes();
    RegisterSceneTypes();
    RegisterGameplaySceneTypes();
    RegisterInputTypes();
    RegisterPopupTypes();
    RegisterFeedbackTypes();
    RegisterTrafficTypes();
    RegisterIncidentTypes();
    RegisterGameDebugMenus();
    RegisterGameAnalyticsTypes();
}

}  // namespace Game
