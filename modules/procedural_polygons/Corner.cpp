/*
 * Converts a polygon corner between its stored form and a position, compares and hashes it, and
 * loads it from data. Positions are measured from the rectangle's centre, while the stored form is
 * an anchor fraction plus an offset.
 */
#include "modules/procedural_polygons/Corner.h"

#include <nlohmann/json.hpp>

#include "modules/procedural_polygons/HashCombine.h"

namespace Brisk::ProceduralPolygons {

Corner Corner::Create(engine::Vec2 offset, engine::Vec2 anchor, float value, bool isPercentValue,
                      engine::Color color) {
    Corner corner;
    corner.offset = offset;
    corner.anchor = anchor;
    corner.value = value;
    corner.isPercentValue = isPercentValue;
    corner.color = color;
    // Marks the colour as given, so FixMissingColor will not replace it with white.
    corner.m_hasColorSerializedData = true;
    return corner;
}

engine::Vec2 Corner::GetPosition(engine::Vec2 rectSize) const {
    // A 100 by 40 rectangle with anchor (1,1) and offset (-5,-5) gives (50-5, 20-5) = (45,15).
    return offset + (anchor - engine::Vec2(0.5f, 0.5f)) * rectSize;
}

void Corner::SetPosition(engine::Vec2 rectSize, engine::Vec2 position) {
    // Solves GetPosition for the offset; the anchor stays, so the corner keeps following the same
    // point when the size changes.
    offset = position - (anchor - engine::Vec2(0.5f, 0.5f)) * rectSize;
}

void Corner::FixMissingColor() {
    if (m_hasColorSerializedData) return;
    color = engine::Color{1, 1, 1, 1};
    m_hasColorSerializedData = true;
}

bool Corner::Equals(const Corner& other) const {
    return NearlyEqual(offset, other.offset) && NearlyEqual(anchor, other.anchor) && value == other.value &&
           isPercentValue == other.isPercentValue && NearlyEqual(color, other.color);
}

std::size_t Corner::Hash() const {
    std::size_t seed = HashOf(offset);
    HashCombine(seed, HashOf(anchor));
    HashCombine(seed, HashOf(value));
    HashCombine(seed, HashOf(isPercentValue));
    HashCombine(seed, HashOf(color));
    return seed;
}

void Corner::Reflect(engine::TypeBuilder<Corner>& t) {
    t.Field("offset", &Corner::offset)
        .Field("anchor", &Corner::anchor)
        .Field("value", &Corner::value)
        .Field("isPercentValue", &Corner::isPercentValue)
        .Field("color", &Corner::color)
        .Field("m_hasColorSerializedData", &Corner::m_hasColorSerializedData);
}

void ReadValue(const engine::Json& j, Corner& out, engine::ReadContext& ctx) {
    engine::ReadStruct(j, engine::TypeOf<Corner>(), &out, ctx);
    // Hand-written data that names a colour has given it, whatever the flag says.
    if (j.is_object() && j.contains("color")) out.m_hasColorSerializedData = true;
    // Must follow the flag update above, or a named colour could be overwritten with white.
    out.FixMissingColor();
}

}  // namespace Brisk::ProceduralPolygons
