/*
 * Keeps a graphic's polygon settings and turns them into a mesh on demand. Setters only store
 * values and raise dirty flags; UpdateGeometry later rebuilds through PopulateMesh, which
 * describes the shape in a MeshKey, asks MeshGenerator for the shared mesh of that key and copies
 * it with the pivot's shift. The key last used is remembered because ReleaseMesh must hand it back
 * to MeshGenerator when the graphic is disabled or destroyed.
 */
#include "modules/procedural_polygons/ProceduralPolygon.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "modules/procedural_polygons/MeshGenerator.h"

namespace Brisk::ProceduralPolygons {

ProceduralPolygon::ProceduralPolygon() {
    m_raycastTarget = false;
}

// Covers a graphic destroyed while it still holds a key; after OnDisable this does nothing.
ProceduralPolygon::~ProceduralPolygon() {
    ReleaseMesh();
}

// The second argument walks (0,0), (0,1), (1,1), (1,0), which is clockwise with y up.
// ShapeGenerator::CalculateShape rejects the opposite order.
std::vector<Corner> ProceduralPolygon::defaultCorners() {
    constexpr engine::Color kWhite{1, 1, 1, 1};
    return {
        Corner::Create({0, 0}, {0, 0}, 0, false, kWhite), Corner::Create({0, 0}, {0, 1}, 0, false, kWhite),
        Corner::Create({0, 0}, {1, 1}, 0, false, kWhite), Corner::Create({0, 0}, {1, 0}, 0, false, kWhite)};
}

void ProceduralPolygon::SetCorners(std::vector<Corner> corners) {
    m_corners = std::move(corners);
    m_geometryDirty = true;
}

void ProceduralPolygon::SetBodySettings(const BodySettings& settings) {
    m_body = settings;
    m_body.OnValidate();
    MarkDirty();
}

void ProceduralPolygon::SetStrokeSettings(const StrokeSettings& settings) {
    m_stroke = settings;
    m_stroke.OnValidate();
    MarkDirty();
}

void ProceduralPolygon::SetShadowSettings(const ShadowSettings& settings) {
    m_shadow = settings;
    m_shadow.OnValidate();
    MarkDirty();
}

void ProceduralPolygon::SetVerticesSettings(const VerticesSettings& settings) {
    m_vertices = settings;
    m_vertices.OnValidate();
    MarkDirty();
}

// The new name is stored before it is checked, so a refused name leaves the graphic with no
// sprite, not with its previous one.
void ProceduralPolygon::SetSourceImage(std::string sprite) {
    m_sourceImage = std::move(sprite);
    CheckSourceImage();
    MarkDirty();
}

void ProceduralPolygon::CheckSourceImage() {
    // Same rule as the toolkit's images: the name must stay under the sprites folder.
    if (engine::Image::IsValidSpriteName(m_sourceImage)) return;
    // Logged before the clear, because the message quotes the refused name.
    engine::Log::Warning(fmt::format(
        "[ProceduralPolygons] {}: sprite name '{}' is refused; drawing without it", name(), m_sourceImage));
    m_sourceImage.clear();
}

void ProceduralPolygon::MarkDirty() {
    m_geometryDirty = true;
    m_materialDirty = true;
}

void ProceduralPolygon::ValidateParameters() {
    m_body.OnValidate();
    m_stroke.OnValidate();
    m_shadow.OnValidate();
    m_vertices.OnValidate();
}

engine::Vec2 ProceduralPolygon::rectSize() const {
    if (const engine::RectTransform* rect = rectTransform()) {
        const engine::Rect r = rect->rect();
        return {r.width, r.height};
    }
    return m_rectSize;
}

engine::Vec2 ProceduralPolygon::pivot() const {
    if (const engine::RectTransform* rect = rectTransform()) return rect->pivot();
    return m_pivot;
}

// Infinities are refused as well as NaN. The size goes to the field and, when there is a rect, to
// both of its axes (0 is x, 1 is y), because rectSize() prefers the rect and would otherwise keep
// returning the old value.
void ProceduralPolygon::SetRectSize(engine::Vec2 size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y)) {
        engine::Log::Warning(
            fmt::format("[ProceduralPolygons] {}: rectangle size is not a number; ignored", name()));
        return;
    }
    m_rectSize = size;
    if (engine::RectTransform* rect = rectTransform()) {
        rect->SetSizeWithCurrentAnchors(0, size.x);
        rect->SetSizeWithCurrentAnchors(1, size.y);
    }
    m_geometryDirty = true;
}

void ProceduralPolygon::SetPivot(engine::Vec2 pivot) {
    if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y)) {
        engine::Log::Warning(fmt::format("[ProceduralPolygons] {}: pivot is not a number; ignored", name()));
        return;
    }
    m_pivot = pivot;
    if (engine::RectTransform* rect = rectTransform()) rect->SetPivot(pivot);
    m_geometryDirty = true;
}

// A resize made directly on the RectTransform raises no flag here, so the current size and pivot
// are compared with those PopulateMesh last recorded.
bool ProceduralPolygon::isGeometryDirty() const {
    return m_geometryDirty || rectSize() != m_builtSize || pivot() != m_builtPivot;
}

engine::RectFrame ProceduralPolygon::screenFrame() const {
    if (const engine::RectTransform* rect = rectTransform()) return rect->ComputeFrame();
    return {};
}

// Works on m_mesh as it stands and does not rebuild it, so call UpdateGeometry first when settings
// may have changed.
bool ProceduralPolygon::GetScreenPositions(std::vector<engine::Vec2>& out) const {
    out.clear();
    const engine::RectFrame frame = screenFrame();
    if (!frame.onCanvas) return false;
    out.reserve(m_mesh.vertices().size());
    for (const UIVertex& v : m_mesh.vertices()) out.push_back(frame.ToScreen(v.position));
    return true;
}

void ProceduralPolygon::PopulateMesh(CustomVertexHelper& out) {
    if (!isActiveAndEnabled()) {
        out.Clear();
        return;
    }
    // The rect decides; the fields follow it so they stay a sensible fallback.
    m_rectSize = rectSize();
    m_pivot = pivot();
    // Recorded before the mesh is requested, so a failed build also counts as done for this size.
    // Otherwise isGeometryDirty would stay true after a resize, and UpdateGeometry would retry and
    // log the same error on each call.
    m_builtSize = m_rectSize;
    m_builtPivot = m_pivot;
    // Built in a second key because m_key must stay intact until AddMesh has received both: the
    // key held so far, or null, and the one wanted now.
    m_nextKey.Assign(m_body, m_stroke, m_shadow, m_vertices, m_corners, m_rectSize);
    out.Clear();
    std::string error;
    const CustomVertexHelper* cached = MeshGenerator::AddMesh(this, key(), m_nextKey, &error);
    if (!cached) {
        engine::Log::Error(fmt::format("[ProceduralPolygons] {}: {}", gameObject().name(), error));
        return;
    }
    // Copy-assigning reuses the corner storage; an unchanged key is not copied at all.
    if (!m_hasKey || !m_key.Equals(m_nextKey)) m_key = m_nextKey;
    m_hasKey = true;
    // The cached mesh is centred and shared: the pivot's shift goes into this graphic's copy only.
    engine::Vec2 shift(0.0f);
    // For a 100 by 50 rectangle with pivot (0, 0) the shift is (50, 25), which moves the
    // bottom-left corner from (-50, -25) to the origin. A centred pivot needs no shift.
    if (m_pivot.x != 0.5f || m_pivot.y != 0.5f)
        shift = {(0.5f - m_pivot.x) * m_rectSize.x, (0.5f - m_pivot.y) * m_rectSize.y};
    out.CopyFrom(*cached, shift);
}

const CustomVertexHelper& ProceduralPolygon::UpdateGeometry() {
    if (isGeometryDirty()) {
        PopulateMesh(m_mesh);
        // Cleared even if the build failed; the mesh is then empty until something changes again.
        m_geometryDirty = false;
    }
    return m_mesh;
}

// The m_hasKey guard makes repeated calls harmless, so a key is given back once even when
// OnDisable is followed by the destructor.
void ProceduralPolygon::ReleaseMesh() {
    if (!m_hasKey) return;
    MeshGenerator::RemoveMesh(this, m_key);
    m_hasKey = false;
}

void ProceduralPolygon::Awake() {
    // Must be read before the base Awake, which adds a missing rect; afterwards the two cases
    // could not be told apart and a rect from scene data would be overwritten by the fields.
    const bool hadRect = rectTransform() != nullptr;
    engine::Graphic::Awake();
    // Data from before rects existed keeps its size and pivot in the rect added here.
    if (!hadRect) {
        engine::RectTransform& rect = *rectTransform();
        rect.SetPivot(m_pivot);
        rect.SetSizeWithCurrentAnchors(0, m_rectSize.x);
        rect.SetSizeWithCurrentAnchors(1, m_rectSize.y);
    }
    // Values read from scene data are checked like edited ones.
    ValidateParameters();
    CheckSourceImage();
}

void ProceduralPolygon::OnEnable() {
    engine::Graphic::OnEnable();
    MarkDirty();
}

// The shared mesh can be given up before m_mesh is cleared because m_mesh is a separate copy. The
// dirty flag makes the next UpdateGeometry start afresh.
void ProceduralPolygon::OnDisable() {
    engine::Graphic::OnDisable();
    ReleaseMesh();
    m_mesh.Clear();
    m_geometryDirty = true;
}

void ProceduralPolygon::Reflect(engine::TypeBuilder<ProceduralPolygon>& t) {
    t.Base<engine::Graphic>()
        .Field("m_body", &ProceduralPolygon::m_body)
        .Field("m_stroke", &ProceduralPolygon::m_stroke)
        .Field("m_shadow", &ProceduralPolygon::m_shadow)
        .Field("m_vertices", &ProceduralPolygon::m_vertices)
        .Field("m_sourceImage", &ProceduralPolygon::m_sourceImage)
        .Field("m_corners", &ProceduralPolygon::m_corners)
        .Field("m_rectSize", &ProceduralPolygon::m_rectSize)
        .Field("m_pivot", &ProceduralPolygon::m_pivot);
}

}  // namespace Brisk::ProceduralPolygons
