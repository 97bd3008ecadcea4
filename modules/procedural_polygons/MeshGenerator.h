#pragma once
// Builds and caches the triangle meshes of procedural polygons: an optional drop shadow, body and
// stroke, each made of rings (the outline pushed along its normals) joined by triangle strips, with
// thin transparent rings for antialiasing. Graphics with equal keys share one mesh; freed meshes'
// buffers are recycled, so steady-state rebuilds allocate nothing. Main thread only.
#include <string>

#include "modules/procedural_polygons/CustomVertexHelper.h"
#include "modules/procedural_polygons/MeshKey.h"

namespace Brisk::ProceduralPolygons {

class MeshGenerator {
public:
    using Key = MeshKey;

    // Distances from the outline along the vertex normals, positive outwards.
    struct RingOffsets {
        float body = 0.0f;
        float bodyAntialiasing = 0.0f;
        float strokeInnerAntialiasing = 0.0f;
        float strokeInner = 0.0f;
        float strokeOuter = 0.0f;
        float strokeOuterAntialiasing = 0.0f;
    };

    static constexpr int kMaxCacheSize = 20;
    static constexpr int kMaxHelperCacheSize = 20;

    // The mesh for key, owned by the cache (valid until the entry is released or evicted). Releases
    // owner's previous mesh first when previousKey is given and differs. Null when the mesh cannot
    // be built; error then says why.
    static const CustomVertexHelper* AddMesh(const void* owner, const Key* previousKey, const Key& key,
                                             std::string* error = nullptr);
    // The owner no longer uses the mesh of key; an unowned mesh's buffers go to the spare queue.
    static void RemoveMesh(const void* owner, const Key& key);

    // Where the centre of a line lies, in widths from its reference outline.
    static float PositionToCenter(OutlinePosition position);
    static RingOffsets CalculateRingOffsets(const Key& key);
    // Builds the mesh of key into helper (cleared first); false with the reason when the outline fails.
    static bool FillMesh(const Key& key, CustomVertexHelper& helper, std::string* error = nullptr);

    // Cache state, for diagnostics and tests.
    static int CacheCount();
    static int SpareCount();
    static bool IsCached(const Key& key);
    static int OwnerCount(const Key& key);
    // Drops every cached and spare mesh.
    static void ClearCache();
};

}  // namespace Brisk::ProceduralPolygons
