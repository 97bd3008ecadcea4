#pragma once
// An interface graphic that draws a rounded convex polygon filling its rectangle, with an optional
// body, stroke and drop shadow, in place of a bitmap. The mesh comes from the shared cache of
// MeshGenerator; the graphic keeps its own copy, moved for its pivot, for the front-end to draw.
//
// Until the toolkit's rectangles are available the rectangle's size and pivot are fields here.
#include <string>
#include <vector>

#include "engine/Graphic.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"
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

    // The rectangle (centred mesh, moved for the pivot when it is not the centre).
    engine::Vec2 rectSize() const { return m_rectSize; }
    void SetRectSize(engine::Vec2 size);
    engine::Vec2 pivot() const { return m_pivot; }
    void SetPivot(engine::Vec2 pivot);

    // Toolkit-facing.
    bool isGeometryDirty() const { return m_geometryDirty; }
    bool isMaterialDirty() const { return m_materialDirty; }
    void ClearMaterialDirty() { m_materialDirty = false; }
    // The sprite to draw with; empty means the plain white texture.
    const std::string& texture() const { return m_sourceImage; }
    // Fills out with this graphic's mesh (empty when inactive or when the mesh fails).
    void PopulateMesh(CustomVertexHelper& out);
    // Rebuilds the graphic's own mesh when the geometry is dirty; returns it.
    const CustomVertexHelper& UpdateGeometry();
    const CustomVertexHelper& mesh() const { return m_mesh; }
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
};

}  // namespace Brisk::ProceduralPolygons
