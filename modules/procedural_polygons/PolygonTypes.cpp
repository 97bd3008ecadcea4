/*
 * Enters the polygon graphic, its styles and its stylizers in the type registry, each under a
 * string equal to its class name. The styles go in as assets and the graphic and stylizers as
 * components, so a new style needs an entry of each kind.
 */
#include "modules/procedural_polygons/PolygonTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "modules/procedural_polygons/PolygonStyles.h"
#include "modules/procedural_polygons/PolygonStylizers.h"
#include "modules/procedural_polygons/ProceduralPolygon.h"

namespace Brisk::ProceduralPolygons {

void RegisterProceduralPolygonTypes() {
    using engine::TypeRegistry;
    // Registering replaces an entry of the same name, so calling twice is harmless.
    TypeRegistry::RegisterComponent<ProceduralPolygon>("ProceduralPolygon");
    // Each style registered here has a matching stylizer below, made by BRISK_POLYGON_STYLIZER;
    // keep the two lists in step when adding or renaming one.
    TypeRegistry::RegisterAsset<BodyStyle>("BodyStyle");
    TypeRegistry::RegisterAsset<StrokeStyle>("StrokeStyle");
    TypeRegistry::RegisterAsset<ShadowStyle>("ShadowStyle");
    TypeRegistry::RegisterAsset<CornersStyle>("CornersStyle");
    TypeRegistry::RegisterAsset<RoundingStyle>("RoundingStyle");
    TypeRegistry::RegisterAsset<ProceduralPolygonStyle>("ProceduralPolygonStyle");
    TypeRegistry::RegisterComponent<BodyStylizer>("BodyStylizer");
    TypeRegistry::RegisterComponent<StrokeStylizer>("StrokeStylizer");
    TypeRegistry::RegisterComponent<ShadowStylizer>("ShadowStylizer");
    TypeRegistry::RegisterComponent<CornersStylizer>("CornersStylizer");
    TypeRegistry::RegisterComponent<RoundingStylizer>("RoundingStylizer");
    TypeRegistry::RegisterComponent<ProceduralPolygonStylizer>("ProceduralPolygonStylizer");
}

}  // namespace Brisk::ProceduralPolygons
