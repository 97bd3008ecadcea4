/*
 * Runs the registration functions of two modules and of the game's own areas in one fixed
 * sequence. A group's types are listed in that group's own function, so a new type in an existing
 * group needs no change here.
 */
#include "game/core/GameTypes.h"

#include "engine/TypeRegistry.h"
#include "modules/procedural_polygons/PolygonTypes.h"
#include "modules/safe_area/SafeAreaTypes.h"
#include "game/city/CityTypes.h"
#include "game/city/SkinTypes.h"
#include "game/core/BackButton.h"
#include "game/economy/EconomyTypes.h"
#include "game/time/TimeTypes.h"
#include "game/ui/FeedbackTypes.h"
#include "game/ui/UiTypes.h"
#include "game/ui/InputTypes.h"
#include "game/ui/PopupTypes.h"

namespace Game {

void RegisterGameTypes() {
    // The modules' interface types, which the game's scenes use.
    Brisk::ProceduralPolygons::RegisterProceduralPolygonTypes();
    Brisk::SafeArea::RegisterSafeAreaTypes();
    // The name is a separate string, so renaming the class leaves the registered name as it was.
    engine::TypeRegistry::RegisterComponent<BackButton>("BackButton");
    RegisterEconomyTypes();
    RegisterCityTypes();
    RegisterSkinTypes();
    RegisterTimeTypes();
    RegisterUiTypes();
    RegisterInputTypes();
    RegisterPopupTypes();
    RegisterFeedbackTypes();
}

}  // namespace Game
