/*
 * Ties each skin component class to a string name in the engine's type registry. Scenes refer to
 * the components by these strings, so a class can be renamed freely, but changing its string
 * breaks the link to scenes that use the old one.
 */
#include "game/city/SkinTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/city/AmbientLightColorSkin.h"
#include "game/city/CameraBackgroundSkin.h"
#include "game/city/GameObjectOnOffSkin.h"
#include "game/city/LineRendererSkin.h"
#include "game/city/MeshMaterialSkin.h"
#include "game/city/SceneLightSkin.h"

namespace Game {

void RegisterSkinTypes() {
    engine::TypeRegistry::RegisterComponent<AmbientLightColorSkin>("AmbientLightColorSkin");
    engine::TypeRegistry::RegisterComponent<SceneLightSkin>("SceneLightSkin");
    engine::TypeRegistry::RegisterComponent<LineRendererSkin>("LineRendererSkin");
    engine::TypeRegistry::RegisterComponent<GameObjectOnOffSkin>("GameObjectOnOffSkin");
    engine::TypeRegistry::RegisterComponent<MeshMaterialSkin>("MeshMaterialSkin");
    engine::TypeRegistry::RegisterComponent<CameraBackgroundSkin>("CameraBackgroundSkin");
}

}  // namespace Game
