#pragma once
// An interface graphic that draws a rounded convex polygon filling its rectangle, with an optional
// body, stroke and drop shadow, in place of a bitmap. The mesh comes from the shared cache of
// MeshGenerator; the graphic keeps its own copy, moved for its pivot, for the front-end to draw.
//
// Size and pivot come from the object's RectTransform. The m_rectSize/m_pivot fields stand in for
// an object without one (before Awake) and seed the rect that Awake adds to an object read from
// data written before rects existed.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "modules/procedural_polygons/Corner.h"
#include "modules/procedural_polygons/CustomVertexHelper.h"
#include "modules/procedural_polygons/MeshKey.h"
#include "modules/procedural_polygons/PolygonSettings.h"

namespace Brisk::ProceduralPolygons {

class ProceduralPolygon : public engine::Graphic {
public:
    ProceduralPolygon();
    ~ProceduralPolygon() override;

    // The four rectangle corners: bottom-left, top-left, top-right, bottom-right (a new list each call).
    static std::vector<Corner> defaultCorners();

    const std::vector<Corner>& corners() const { return m_corners; }
    // Takes the list itself and marks the geometry for rebuild.
    void SetCorners(std::vector<Corner> corners);

    // The stored records; changes through them take effect after MarkDirty().
    BodySettings& GetBodySettings() { return m_body; }
    StrokeSettings& GetStrokeSettings() { return m_stroke; }
    ShadowSettings& GetShadowSettings() { return m_shadow; }
    VerticesSettings& GetVerticesSettings() { return m_vertices; }
    const std::string& GetSourceImage() const { return m_sourceImage; }

    // Store a validated copy and mark geometry and material for rebuild.
    void SetBodySettings(const BodySettings& settings);
    void SetStrokeSettings(const StrokeSettings& settings);
    void SetShadowSettings(const ShadowSettings& settings);
    void SetVerticesSettings(const VerticesSettings& settings);
    // A sprite name; empty draws with the plain white texture. A name that could leave the sprites
    // folder (.., absolute, backslash, colon) is refused with a log line.
    void SetSourceImage(std::string sprite);

    void MarkDirty();
    // Clamps bad values of every record, with a log line each.
    void ValidateParameters();

    // The rectangle (centred mesh, moved for the pivot when it is not the centre): the RectTransform's
    // when there is one, else the fields. The setters write through to the RectTransform.
    engine::Vec2 rectSize() const;
    void SetRectSize(engine::Vec2 size);
    engine::Vec2 pivot() const;
    void SetPivot(engine::Vec2 pivot);

    // Toolkit-facing.
    // Also true when the rect's size or pivot moved since the mesh was built (layout, resizing).
    bool isGeometryDirty() const;
    bool isMaterialDirty() const { return m_materialDirty; }
    void ClearMaterialDirty() { m_materialDirty = false; }
    // The sprite to draw with; empty means the plain white texture.
    const std::string& texture() const { return m_sourceImage; }
    // Fills out with this graphic's mesh (empty when inactive or when the mesh fails).
    void PopulateMesh(CustomVertexHelper& out);
    // Rebuilds the graphic's own mesh when the geometry is dirty; returns it.
    const CustomVertexHelper& UpdateGeometry();
    const CustomVertexHelper& mesh() const { return m_mesh; }
    // Where mesh positions (pivot-relative, y up, rect units) land in screen pixels: the rect's
    // frame, so scale and rotation of the rect and its parents apply. onCanvas is false without a
    // rect under an enabled canvas.
    engine::RectFrame screenFrame() const;
    // Screen pixels of every vertex of mesh(), in order, reusing out's storage; false and empty
    // when the graphic is not on a canvas.
    bool GetScreenPositions(std::vector<engine::Vec2>& out) const;
    // The key of the cached mesh last used, or null.
    const MeshKey* key() const { return m_hasKey ? &m_key : nullptr; }

    static void Reflect(engine::TypeBuilder<ProceduralPolygon>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ReleaseMesh();
    void CheckSourceImage();

    BodySettings m_body = BodySettings::DefaultValues();
    StrokeSettings m_stroke = StrokeSettings::DefaultValues();
    ShadowSettings m_shadow = ShadowSettings::DefaultValues();
    VerticesSettings m_vertices = VerticesSettings::DefaultValues();
    std::string m_sourceImage;
    std::vector<Corner> m_corners = defaultCorners();
    engine::Vec2 m_rectSize{100.0f, 100.0f};
    engine::Vec2 m_pivot{0.5f, 0.5f};

    // Not persisted. The next key is built in place so steady-state rebuilds allocate nothing.
    MeshKey m_key;
    MeshKey m_nextKey;
    bool m_hasKey = false;
    CustomVertexHelper m_mesh;
    bool m_geometryDirty = true;
    bool m_materialDirty = true;
    // Size and pivot the current mesh was built for.
    engine::Vec2 m_builtSize{0.0f};
    engine::Vec2 m_builtPivot{0.5f};
};

}  // namespace Brisk::ProceduralPolygons
