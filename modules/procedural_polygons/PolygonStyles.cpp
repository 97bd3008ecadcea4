/*
 * Copies the looks stored in style assets onto a polygon. Each ApplyTo writes only its own part
 * through the polygon's setters, and the per-corner styles first check that they have enough
 * entries. Body, stroke and shadow values are repaired when the asset loads, so ApplyTo passes
 * them on without checking again. The combined style runs its four sub-styles in turn, after
 * making the checks that could stop it halfway.
 */
#include "modules/procedural_polygons/PolygonStyles.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"
#include "modules/procedural_polygons/ProceduralPolygon.h"

namespace Brisk::ProceduralPolygons {
namespace {

// Gives log lines something to show for a style that has no resource path.
std::string StyleName(const engine::Asset& style) {
    return style.resourcePath().empty() ? std::string("(unnamed style)") : style.resourcePath();
}

// Spare entries are fine and go unused: 5 colours suit 4 corners, but 3 are refused. This check is
// what keeps the index loops below within their lists.
bool EnoughEntries(const engine::Asset& style, size_t entries, const ProceduralPolygon& polygon) {
    if (entries >= polygon.corners().size()) return true;
    engine::Log::Error(fmt::format("[ProceduralPolygons] style {} has {} entries for {} corners; not applied",
                                   StyleName(style), entries, polygon.corners().size()));
    return false;
}

}  // namespace

bool BodyStyle::ApplyTo(ProceduralPolygon& polygon) const {
    polygon.SetBodySettings(body);
    return true;
}

void BodyStyle::OnLoaded() {
    // The result can be ignored, since repairs are made in place and already logged.
    body.OnValidate();
}

void BodyStyle::Reflect(engine::TypeBuilder<BodyStyle>& t) {
    t.Base<AProceduralPolygonStyle>().Field("body", &BodyStyle::body);
}

bool StrokeStyle::ApplyTo(ProceduralPolygon& polygon) const {
    polygon.SetStrokeSettings(stroke);
    return true;
}

void StrokeStyle::OnLoaded() {
    stroke.OnValidate();
}

void StrokeStyle::Reflect(engine::TypeBuilder<StrokeStyle>& t) {
    t.Base<AProceduralPolygonStyle>().Field("stroke", &StrokeStyle::stroke);
}

bool ShadowStyle::ApplyTo(ProceduralPolygon& polygon) const {
    polygon.SetShadowSettings(shadow);
    return true;
}

void ShadowStyle::OnLoaded() {
    shadow.OnValidate();
}

void ShadowStyle::Reflect(engine::TypeBuilder<ShadowStyle>& t) {
    t.Base<AProceduralPolygonStyle>().Field("shadow", &ShadowStyle::shadow);
}

bool CornersStyle::ApplyTo(ProceduralPolygon& polygon) const {
    if (!EnoughEntries(*this, cornersColors.size(), polygon)) return false;
    // Works on a copy and hands the whole list back at once, so each corner keeps its rounding and
    // the polygon gets one SetCorners call rather than one per corner.
    std::vector<Corner> corners = polygon.corners();
    for (size_t i = 0; i < corners.size(); ++i) {
        corners[i].color = cornersColors[i];
        corners[i].m_hasColorSerializedData = true;
    }
    polygon.SetCorners(std::move(corners));
    return true;
}

void CornersStyle::Reflect(engine::TypeBuilder<CornersStyle>& t) {
    t.Base<AProceduralPolygonStyle>().Field("cornersColors", &CornersStyle::cornersColors);
}

void CornerRounding::Reflect(engine::TypeBuilder<CornerRounding>& t) {
    t.Field("isPercentage", &CornerRounding::isPercentage).Field("value", &CornerRounding::value);
}

// Writes only the rounding fields, while CornersStyle writes only the colour ones, so applying one
// does not undo the other.
bool RoundingStyle::ApplyTo(ProceduralPolygon& polygon) const {
    if (!EnoughEntries(*this, cornersRoundings.size(), polygon)) return false;
    std::vector<Corner> corners = polygon.corners();
    for (size_t i = 0; i < corners.size(); ++i) {
        corners[i].isPercentValue = cornersRoundings[i].isPercentage;
        corners[i].value = cornersRoundings[i].value;
    }
    polygon.SetCorners(std::move(corners));
    return true;
}

void RoundingStyle::Reflect(engine::TypeBuilder<RoundingStyle>& t) {
    t.Base<AProceduralPolygonStyle>().Field("cornersRoundings", &RoundingStyle::cornersRoundings);
}

bool ProceduralPolygonStyle::ApplyTo(ProceduralPolygon& polygon) const {
    // Checked before anything changes, so a broken style leaves the polygon as it was.
    if (!bodyStyle || !strokeStyle || !shadowStyle || !cornersStyle) {
        engine::Log::Error(fmt::format("[ProceduralPolygons] style {} is missing a sub-style; not applied",
                                       StyleName(*this)));
        return false;
    }
    // Repeats the test that cornersStyle->ApplyTo makes, because there it would come too late:
    // body, stroke and shadow would already have changed. The log names the corner sub-style,
    // which is the asset that is short of entries.
    if (!EnoughEntries(*cornersStyle, cornersStyle->cornersColors.size(), polygon)) return false;
    bodyStyle->ApplyTo(polygon);
    strokeStyle->ApplyTo(polygon);
    shadowStyle->ApplyTo(polygon);
    return cornersStyle->ApplyTo(polygon);
}

void ProceduralPolygonStyle::Reflect(engine::TypeBuilder<ProceduralPolygonStyle>& t) {
    t.Base<AProceduralPolygonStyle>()
        .Field("bodyStyle", &ProceduralPolygonStyle::bodyStyle)
        .Field("strokeStyle", &ProceduralPolygonStyle::strokeStyle)
        .Field("shadowStyle", &ProceduralPolygonStyle::shadowStyle)
        .Field("cornersStyle", &ProceduralPolygonStyle::cornersStyle);
}

}  // namespace Brisk::ProceduralPolygons
