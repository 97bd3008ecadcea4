/*
 * Builds triangle meshes for polygon keys and shares them between owners through a process-wide
 * cache. AddMesh releases the owner's former key, trims the cache, then returns a cached mesh or
 * has FillMesh build one. FillMesh computes the outline, and MeshBuilder lays rings of vertices
 * along it at the distances from CalculateRingOffsets, joined into shadow, body and stroke. A mesh
 * stays cached until its last owner leaves, it is evicted or the cache is cleared; buffers
 * released by owners can wait in a spare list for the next build.
 */
#include "modules/procedural_polygons/MeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "modules/procedural_polygons/ShapeGenerator.h"

namespace Brisk::ProceduralPolygons {
namespace {

// Held through unique_ptr, so the mesh keeps its address while it moves between the map and the
// spare list. Owners are only compared by address here.
struct CachedData {
    CustomVertexHelper vertexHelper;
    std::vector<const void*> owners;
    float lastUsedTime = 0.0f;
    // Breaks ties between meshes used within the same frame.
    uint64_t lastUseSequence = 0;
};

// Process-wide and main-thread only, as the interface rebuild runs there.
struct State {
    std::unordered_map<MeshKey, std::unique_ptr<CachedData>, MeshKey::Hash, MeshKey::EqualityComparer> cache;
    // Oldest first.
    std::vector<std::unique_ptr<CachedData>> unusedDataCache;
    // Outline buffer reused between builds; MeshBuilder refers to it, so it must not be refilled
    // while a mesh is being built.
    std::vector<Vertex> shapeCache;
    uint64_t useSequence = 0;
};

State& GetState() {
    static State state;
    return state;
}

float Now() {
    return engine::Engine::Exists() ? engine::Engine::Get().unscaledTime() : 0.0f;
}

void Touch(CachedData& data) {
    data.lastUsedTime = Now();
    data.lastUseSequence = ++GetState().useSequence;
}

void AddOwner(CachedData& data, const void* owner) {
    // Listed once however often it asks, so a single removal releases the owner.
    if (std::find(data.owners.begin(), data.owners.end(), owner) == data.owners.end())
        data.owners.push_back(owner);
}

std::unique_ptr<CachedData> GetData() {
    auto& spare = GetState().unusedDataCache;
    if (spare.empty()) return std::make_unique<CachedData>();
    std::unique_ptr<CachedData> data = std::move(spare.front());
    spare.erase(spare.begin());
    data->vertexHelper.Clear();
    data->owners.clear();
    return data;
}

void AddUnusedDataToCache(std::unique_ptr<CachedData> data) {
    auto& spare = GetState().unusedDataCache;
    if (static_cast<int>(spare.size()) <= MeshGenerator::kMaxHelperCacheSize)
        spare.push_back(std::move(data));
}

void RemoveUnusedFromCache(const void* owner, const MeshKey& key) {
    auto& cache = GetState().cache;
    auto it = cache.find(key);
    if (it == cache.end()) return;
    auto& owners = it->second->owners;
    owners.erase(std::remove(owners.begin(), owners.end(), owner), owners.end());
    if (!owners.empty()) return;
    // Taken out before the erase, which would otherwise destroy the mesh along with its buffers.
    std::unique_ptr<CachedData> data = std::move(it->second);
    cache.erase(it);
    AddUnusedDataToCache(std::move(data));
}

// Evicts the entry with the fewest owners, the least recently used among those. Its owners keep
// the copy they drew last until they rebuild.
void RemoveOutdatedMesh() {
    auto& cache = GetState().cache;
    auto victim = cache.end();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (victim == cache.end()) {
            victim = it;
            continue;
        }
        const CachedData& a = *it->second;
        const CachedData& b = *victim->second;
        if (a.owners.size() != b.owners.size()) {
            if (a.owners.size() < b.owners.size()) victim = it;
        } else if (a.lastUsedTime != b.lastUsedTime) {
            if (a.lastUsedTime < b.lastUsedTime) victim = it;
        } else if (a.lastUseSequence <= b.lastUseSequence) {
            victim = it;
        }
    }
    // The mesh is destroyed, not kept as a spare, so a pointer AddMesh returned for it becomes
    // invalid. Among entries with 2, 1 and 1 owners last used at 5, 9 and 7, the third goes.
    if (victim != cache.end()) cache.erase(victim);
}

// Keeps red, green and blue, so a fade changes only its opacity and does not darken towards the
// edge.
engine::Color Transparent(engine::Color color) {
    color.a = 0.0f;
    return color;
}

engine::Color Multiply(const engine::Color& a, const engine::Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The stroke's texture transform: scale, then offset, then an optional quarter turn; the outer edge
// first moves one unit across the stroke.
struct UvTransform {
    engine::Vec2 scale{1.0f};
    engine::Vec2 offset{0.0f};
    bool rotated = false;
    float across = 0.0f;

    // With scale (2,3), no offset and across 1, uv (0.5,0) becomes (1,3), and (-3,1) when rotated.
    // The shift comes before scaling, so it grows with scale.y.
    engine::Vec2 Apply(engine::Vec2 uv) const {
        const engine::Vec2 moved = offset + scale * engine::Vec2(uv.x, uv.y + across);
        return rotated ? engine::Vec2(-moved.y, moved.x) : moved;
    }
};

// Appends rings of m_n vertices in outline order, so ring r starts at index r * m_n: with 8
// points, ring 2 holds 16 to 23. This needs an empty helper at the start, which FillMesh provides.
class MeshBuilder {
public:
    MeshBuilder(const std::vector<Vertex>& shape, CustomVertexHelper& helper)
        : m_shape(shape), m_helper(helper), m_n(static_cast<uint32_t>(shape.size())) {}

    // Colour form: the given colour, times each vertex's colour when asked; the outline's uv.
    int AddRing(float offset, engine::Vec2 moveOffset, const engine::Color& color, bool useVertexColors) {
        for (const Vertex& v : m_shape) {
            const engine::Color c = useVertexColors ? Multiply(color, v.color) : color;
            m_helper.AddVert(Position(v, offset, moveOffset), ToColor32(c), v.uv);
        }
        return m_rings++;
    }

    // Transformed-uv form (the stroke): one colour, the outline's uv through the transform.
    int AddRing(float offset, const UvTransform& transform, const engine::Color& color) {
        const Color32 c = ToColor32(color);
        for (const Vertex& v : m_shape)
            m_helper.AddVert(Position(v, offset, {0.0f, 0.0f}), c, transform.Apply(v.uv));
        return m_rings++;
    }

    // A fan from the ring's first vertex: 4 points give (0,1,2) and (0,2,3). Fewer than 3 points
    // give no triangles, and i + 1 < m_n avoids the unsigned wrap of m_n - 1 at zero.
    void FillCircle(int ring) {
        const uint32_t base = static_cast<uint32_t>(ring) * m_n;
        for (uint32_t i = 1; i + 1 < m_n; ++i) m_helper.AddTriangle(base, base + i, base + i + 1);
    }

    // Joins equal positions of two rings with two triangles per edge, j wrapping to 0 to close the
    // loop. Callers pass the inner ring first, which keeps the winding the same throughout.
    void FillRing(int first, int second) {
        const uint32_t a = static_cast<uint32_t>(first) * m_n, b = static_cast<uint32_t>(second) * m_n;
        for (uint32_t i = 0; i < m_n; ++i) {
            const uint32_t j = (i + 1) % m_n;
            m_helper.AddTriangle(a + i, b + j, a + j);
            m_helper.AddTriangle(a + i, b + i, b + j);
        }
    }

private:
    // An offset ring keeps its distance from both edges at a turn: the factor reaches the square
    // root of two at a right angle.
    static engine::Vec2 Position(const Vertex& v, float offset, engine::Vec2 moveOffset) {
        return moveOffset + v.position + v.normal * offset * (1.0f + v.deviationRatio * 0.41421354f);
    }

    const std::vector<Vertex>& m_shape;
    CustomVertexHelper& m_helper;
    uint32_t m_n;
    int m_rings = 0;
};

// With width 5 and a centred fade of 2, the solid ring lies at 4 and the transparent one at 6; an
// outside fade gives 5 and 7.
void FillShadow(MeshBuilder& builder, const MeshKey& key) {
    const ShadowSettings& shadow = key.shadow();
    if (!shadow.hasShadow()) return;
    const float angle = shadow.angle() * ShapeGenerator::kDeg2Rad;
    const engine::Vec2 moveOffset = shadow.offset() * engine::Vec2(std::cos(angle), std::sin(angle));
    const float aa = shadow.antialiasingWidth();
    const float centre = aa * MeshGenerator::PositionToCenter(shadow.antialiasingPosition());
    const int ring = builder.AddRing(centre - aa * 0.5f + shadow.width(), moveOffset, shadow.color(), false);
    builder.FillCircle(ring);
    if (aa > 0.0f) {
        const int fade = builder.AddRing(centre + aa * 0.5f + shadow.width(), moveOffset,
                                         Transparent(shadow.color()), false);
        builder.FillRing(ring, fade);
    }
}

// Returns the body ring, or -1 without a body.
int FillBody(MeshBuilder& builder, const MeshKey& key, const MeshGenerator::RingOffsets& offsets) {
    const BodySettings& body = key.body();
    if (!body.hasBody()) return -1;
    const int ring = builder.AddRing(offsets.body, {0.0f, 0.0f}, body.color(), true);
    builder.FillCircle(ring);
    // A stroke covers the body's edge, so the body gets its own fade only when there is no stroke.
    if (body.antialiasingWidth() > 0.0f && !key.stroke().hasStroke()) {
        const int fade =
            builder.AddRing(offsets.bodyAntialiasing, {0.0f, 0.0f}, Transparent(body.color()), true);
        builder.FillRing(ring, fade);
    }
    return ring;
}

void FillStroke(MeshBuilder& builder, const MeshKey& key, const MeshGenerator::RingOffsets& offsets,
                int bodyRing) {
    const StrokeSettings& stroke = key.stroke();
    if (!stroke.hasStroke()) return;
    const bool aa = stroke.antialiasingWidth() > 0.0f;
    // When connected, the band from the body ring to the stroke's inner ring blends the two
    // colours and replaces the inner fade.
    const bool connected = key.strokeConnectedToBody() && bodyRing >= 0;
    const bool hasWidth = offsets.strokeInner < offsets.strokeOuter;

    UvTransform inner;
    if (stroke.tiling()) {
        inner.scale = stroke.tilingScale();
        inner.offset = stroke.tilingOffset();
    }
    inner.rotated = stroke.tilingRotate();
    UvTransform outer = inner;
    if (stroke.tiling()) outer.across = 1.0f;

    const engine::Color& color = stroke.color();
    int innerRing = -1;
    // The body ring cannot serve here, as the stroke has its own colour and uv. If none of the
    // three cases holds, innerRing stays -1 and no fill below runs.
    if (hasWidth || aa || connected) innerRing = builder.AddRing(offsets.strokeInner, inner, color);
    int outerRing = innerRing;
    if (hasWidth) outerRing = builder.AddRing(offsets.strokeOuter, outer, color);
    if (connected) builder.FillRing(bodyRing, innerRing);
    if (hasWidth) builder.FillRing(innerRing, outerRing);
    if (aa && !connected) {
        const int fade = builder.AddRing(offsets.strokeInnerAntialiasing, inner, Transparent(color));
        builder.FillRing(fade, innerRing);
    }
    if (aa) {
        const int fade = builder.AddRing(offsets.strokeOuterAntialiasing, outer, Transparent(color));
        builder.FillRing(outerRing, fade);
    }
}

}  // namespace

// Factor that places a band's centre relative to its line: a width of 4 Outside has its centre at
// +2 and spans 0 to 4, while Inside it spans -4 to 0.
float MeshGenerator::PositionToCenter(OutlinePosition position) {
    switch (position) {
        case OutlinePosition::Outside:
            return 0.5f;
        case OutlinePosition::Inside:
            return -0.5f;
        case OutlinePosition::Center:
            return 0.0f;
    }
    return 0.0f;
}

// Distances run along the outline's normal. A centred stroke of 4 with a centred fade of 1 and no
// body gives 1.5 and 2.5 on the outer side, -1.5 and -2.5 on the inner.
MeshGenerator::RingOffsets MeshGenerator::CalculateRingOffsets(const Key& key) {
    const StrokeSettings& stroke = key.stroke();
    const BodySettings& body = key.body();
    const float sw = stroke.hasStroke() ? stroke.width() : 0.0f;
    const float sa = stroke.hasStroke() ? stroke.antialiasingWidth() : 0.0f;
    const float ba = body.antialiasingWidth();

    const float d = sw * PositionToCenter(stroke.position());
    const float so = d + sw / 2.0f;
    const float si = d - sw / 2.0f;
    const float e = sa * PositionToCenter(stroke.antialiasingPosition());

    RingOffsets offsets;
    // Limited by the stroke's middle d, so a wide fade cannot make the edges cross: a centred
    // width of 1 with a fade of 4 puts both edges at 0, and FillStroke then treats the stroke as
    // having no width.
    offsets.strokeOuter = std::max(d, so + e - sa / 2.0f);
    offsets.strokeOuterAntialiasing = so + e + sa / 2.0f;
    offsets.strokeInner = std::min(d, si - e + sa / 2.0f);
    offsets.strokeInnerAntialiasing = si - e - sa / 2.0f;
    const float h = si + ba * PositionToCenter(body.antialiasingPosition());
    offsets.body = h - ba / 2.0f;
    offsets.bodyAntialiasing = h + ba / 2.0f;
    if (body.hasBody() && stroke.hasStroke()) {
        // Body and stroke meet at one distance. A centred stroke of 4 over a body with a centred
        // fade of 1 puts the body at -2.5 and the joint at -1.5.
        const float joint = std::min(h + ba / 2.0f, d);
        offsets.strokeInner = offsets.strokeInnerAntialiasing = offsets.bodyAntialiasing = joint;
    }
    return offsets;
}

bool MeshGenerator::FillMesh(const Key& key, CustomVertexHelper& helper, std::string* error) {
    helper.Clear();
    std::vector<Vertex>& shape = GetState().shapeCache;
    const bool tiledUv = key.stroke().hasStroke() && key.stroke().tiling();
    if (!ShapeGenerator::CalculateShape(shape, key.corners(), key.size(), tiledUv,
                                        key.vertices().m_unitsPerVertexInRounds,
                                        key.vertices().m_maxVerticesInRound, error))
        return false;
    // An empty outline is a success with an empty mesh, which AddMesh caches like any other.
    if (shape.empty()) return true;

    const RingOffsets offsets = CalculateRingOffsets(key);
    MeshBuilder builder(shape, helper);
    // Triangles added later are drawn over earlier ones, so the shadow goes first and the stroke
    // last.
    FillShadow(builder, key);
    const int bodyRing = FillBody(builder, key, offsets);
    FillStroke(builder, key, offsets, bodyRing);
    return true;
}

// Returns a mesh owned by the cache, or null when it cannot be built. The pointer lasts only while
// the entry does, so callers must copy what they keep. A differing previous key is released even
// if the new build then fails.
const CustomVertexHelper* MeshGenerator::AddMesh(const void* owner, const Key* previousKey, const Key& key,
                                                 std::string* error) {
    State& state = GetState();
    if (previousKey && !previousKey->Equals(key)) RemoveUnusedFromCache(owner, *previousKey);
    while (static_cast<int>(state.cache.size()) > kMaxCacheSize) RemoveOutdatedMesh();

    if (auto it = state.cache.find(key); it != state.cache.end()) {
        AddOwner(*it->second, owner);
        Touch(*it->second);
        return &it->second->vertexHelper;
    }

    std::unique_ptr<CachedData> data = GetData();
    Touch(*data);
    AddOwner(*data, owner);
    if (!FillMesh(key, data->vertexHelper, error)) {
        // A key that cannot be built is not cached; its buffers stay available.
        data->vertexHelper.Clear();
        data->owners.clear();
        AddUnusedDataToCache(std::move(data));
        return nullptr;
    }
    auto [it, inserted] = state.cache.emplace(key, std::move(data));
    return &it->second->vertexHelper;
}

void MeshGenerator::RemoveMesh(const void* owner, const Key& key) {
    RemoveUnusedFromCache(owner, key);
}

int MeshGenerator::CacheCount() {
    return static_cast<int>(GetState().cache.size());
}
int MeshGenerator::SpareCount() {
    return static_cast<int>(GetState().unusedDataCache.size());
}

bool MeshGenerator::IsCached(const Key& key) {
    return GetState().cache.contains(key);
}

int MeshGenerator::OwnerCount(const Key& key) {
    auto& cache = GetState().cache;
    auto it = cache.find(key);
    return it == cache.end() ? 0 : static_cast<int>(it->second->owners.size());
}

// Destroys meshes still in use as well, so pointers from AddMesh are invalid afterwards. The
// outline buffer and use sequence remain.
void MeshGenerator::ClearCache() {
    State& state = GetState();
    state.cache.clear();
    state.unusedDataCache.clear();
}

}  // namespace Brisk::ProceduralPolygons
