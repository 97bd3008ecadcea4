#pragma once
// Registers the graphic, its styles (configuration assets) and stylizers with the type registry.

namespace Brisk::ProceduralPolygons {

void RegisterProceduralPolygonTypes();

}  // namespace Brisk::ProceduralPolygons
