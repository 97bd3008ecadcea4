#pragma once
// Looks for procedural polygons, defined once as configuration assets and applied to many graphics.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "modules/procedural_polygons/PolygonSettings.h"
#include "modules/stylizer/AStyle.h"

namespace Brisk::ProceduralPolygons {

class ProceduralPolygon;

class AProceduralPolygonStyle : public Stylizer::AStyle {
public:
    // False, with a log line, when the style cannot be applied; the polygon is then unchanged.
    virtual bool ApplyTo(ProceduralPolygon& polygon) const = 0;

    static void Reflect(engine::TypeBuilder<AProceduralPolygonStyle>& t) { t.Base<Stylizer::AStyle>(); }
};

class BodyStyle : public AProceduralPolygonStyle {
public:
    BodySettings body = BodySettings::DefaultValues();

    bool ApplyTo(ProceduralPolygon& polygon) const override;
    static void Reflect(engine::TypeBuilder<BodyStyle>& t);

protected:
    void OnLoaded() override;
};

class StrokeStyle : public AProceduralPolygonStyle {
public:
    StrokeSettings stroke = StrokeSettings::DefaultValues();

    bool ApplyTo(ProceduralPolygon& polygon) const override;
    static void Reflect(engine::TypeBuilder<StrokeStyle>& t);

protected:
    void OnLoaded() override;
};

class ShadowStyle : public AProceduralPolygonStyle {
public:
    ShadowSettings shadow = ShadowSettings::DefaultValues();

    bool ApplyTo(ProceduralPolygon& polygon) const override;
    static void Reflect(engine::TypeBuilder<ShadowStyle>& t);

protected:
    void OnLoaded() override;
};

// Corner i takes colour i.
class CornersStyle : public AProceduralPolygonStyle {
public:
    std::vector<engine::Color> cornersColors;

    bool ApplyTo(ProceduralPolygon& polygon) const override;
    static void Reflect(engine::TypeBuilder<CornersStyle>& t);
};

struct CornerRounding {
    bool isPercentage = false;
    float value = 0.0f;

    static void Reflect(engine::TypeBuilder<CornerRounding>& t);
};

// Corner i takes rounding i.
class RoundingStyle : public AProceduralPolygonStyle {
public:
    std::vector<CornerRounding> cornersRoundings;

    bool ApplyTo(ProceduralPolygon& polygon) const override;
    static void Reflect(engine::TypeBuilder<RoundingStyle>& t);
};

// Body, stroke, shadow and corner colours together (no rounding).
class ProceduralPolygonStyle : public AProceduralPolygonStyle {
public:
    engine::AssetRef<BodyStyle> bodyStyle;
    engine::AssetRef<StrokeStyle> strokeStyle;
    engine::AssetRef<ShadowStyle> shadowStyle;
    engine::AssetRef<CornersStyle> cornersStyle;

    bool ApplyTo(ProceduralPolygon& polygon) const override;
    static void Reflect(engine::TypeBuilder<ProceduralPolygonStyle>& t);
};

}  // namespace Brisk::ProceduralPolygons
