/*
 * Connects a style asset to the polygon it should change. ApplyStyle takes the style from the
 * AStylizer base, finds the polygon through a reference or on its own object, and leaves the
 * actual change to the style's ApplyTo, so one template serves every style type used here. The
 * macro then makes one concrete component class per style.
 */
#pragma once
// Components that apply a polygon style to a target graphic (by default the one on their object).
#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "modules/procedural_polygons/PolygonStyles.h"
#include "modules/procedural_polygons/ProceduralPolygon.h"
#include "modules/stylizer/AStylizer.h"

namespace Brisk::ProceduralPolygons {

template <class T>
class AProceduralPolygonStylizer : public Stylizer::AStylizer<T> {
public:
    ProceduralPolygon* proceduralPolygon() const { return m_proceduralPolygon.Get(); }
    void SetProceduralPolygon(ProceduralPolygon* polygon) { m_proceduralPolygon = polygon; }

    bool ApplyStyle() override {
        const T* style = this->style();
        ProceduralPolygon* target = m_proceduralPolygon.Get();
        // The object's own polygon is used only when no reference is set. A reference that is set
        // but resolves to null gets no fallback, so the style cannot land on a different polygon
        // unnoticed.
        if (!target && !m_proceduralPolygon.IsSet())
            target = this->template GetComponent<ProceduralPolygon>();
        if (!style || !target) {
            // With both missing, the message names the style, since that is the one the
            // conditional tests.
            engine::Log::Error(fmt::format("[ProceduralPolygons] stylizer on {} has no {}; nothing applied",
                                           this->gameObject().name(), style ? "target polygon" : "style"));
            return false;
        }
        return style->ApplyTo(*target);
    }

    static void Reflect(engine::TypeBuilder<AProceduralPolygonStylizer>& t) {
        t.template Base<Stylizer::AStylizer<T>>().Field("m_proceduralPolygon",
                                                        &AProceduralPolygonStylizer::m_proceduralPolygon);
    }

protected:
    engine::Ref<ProceduralPolygon> m_proceduralPolygon;
};

// Each class has its own Reflect that names the template as its base, which links it to the
// m_proceduralPolygon field reflected there. The closing semicolon is left to each use.
#define BRISK_POLYGON_STYLIZER(Name, Style)                                                                \
    class Name final : public AProceduralPolygonStylizer<Style> {                                          \
    public:                                                                                                \
        static void Reflect(engine::TypeBuilder<Name>& t) { t.Base<AProceduralPolygonStylizer<Style>>(); } \
    }

BRISK_POLYGON_STYLIZER(BodyStylizer, BodyStyle);
BRISK_POLYGON_STYLIZER(StrokeStylizer, StrokeStyle);
BRISK_POLYGON_STYLIZER(ShadowStylizer, ShadowStyle);
BRISK_POLYGON_STYLIZER(CornersStylizer, CornersStyle);
BRISK_POLYGON_STYLIZER(RoundingStylizer, RoundingStyle);
BRISK_POLYGON_STYLIZER(ProceduralPolygonStylizer, ProceduralPolygonStyle);

#undef BRISK_POLYGON_STYLIZER

}  // namespace Brisk::ProceduralPolygons
