/*
 * Supplies the presets, input repair, comparison, hashing and type registration behind the polygon
 * settings. Bad values are repaired in place by the OnValidate methods, which share the small
 * helpers at the top, log each repair and report whether anything changed. The factories store
 * their arguments unchecked, so a record built from outside values needs OnValidate before use.
 * Comparison and hashing work on whole records, nested ones included, and MeshKey relies on both;
 * a field added to a record has to be added to them as well.
 */
#include "modules/procedural_polygons/PolygonSettings.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/platform/Log.h"
#include "modules/procedural_polygons/HashCombine.h"

namespace Brisk::ProceduralPolygons {
namespace {

// Both colours have 1 as their last component, unlike the all-zero colour that a bare record
// starts with.
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kBlack{0, 0, 0, 1};

// Negative and non-finite widths become 0.
bool ClampWidth(float& width, const char* what) {
    // 0 is kept, while -0.5 becomes 0. NaN fails this test too, so it would also be reset.
    if (width >= 0.0f) return false;
    // Logged before the overwrite, so the message shows the rejected value.
    engine::Log::Warning(fmt::format("[ProceduralPolygons] {} {} is below 0; using 0", what, width));
    width = 0.0f;
    return true;
}

// Replaces NaN and both infinities with fallback. The fallback is stored unchecked, so callers
// must pass a finite one.
bool ClampFinite(float& value, float fallback, const char* what) {
    if (std::isfinite(value)) return false;
    engine::Log::Warning(fmt::format("[ProceduralPolygons] {} is not a number; using {}", what, fallback));
    value = fallback;
    return true;
}

// Returns true when the position had to be replaced, as the helpers above do, so that callers can
// OR the results together.
bool ValidPosition(OutlinePosition& position, const char* what) {
    // The enum has a fixed int32_t base, so it can legally hold numbers without an enumerator: 3
    // or -1 becomes Center here. A new enumerator needs the upper bound of 2 raised, or it would
    // be reset as unknown.
    const auto raw = static_cast<int32_t>(position);
    if (raw >= 0 && raw <= 2) return false;
    engine::Log::Warning(
        fmt::format("[ProceduralPolygons] {} position {} is unknown; using Center", what, raw));
    position = OutlinePosition::Center;
    return true;
}

// Widths need NaN caught as well: NaN compares false with everything.
bool ValidateLine(LineWidth& line, const char* what) {
    // The finite check goes first: minus infinity becomes 0 here, then passes the width check and
    // is logged once. Joining with |= instead of || matters, because || would skip the remaining
    // checks after the first repair.
    bool changed = ClampFinite(line.m_width, 0.0f, what);
    changed |= ClampWidth(line.m_width, what);
    changed |= ValidPosition(line.m_position, what);
    return changed;
}

std::size_t HashOfPosition(OutlinePosition p) {
    return HashOf(static_cast<int32_t>(p));
}

}  // namespace

// Covers both fields that == compares. A new field joins the defaulted == by itself but must be
// added here by hand, or lines that differ only in it would collide.
std::size_t LineWidth::Hash() const {
    std::size_t seed = HashOf(m_width);
    HashCombine(seed, HashOfPosition(m_position));
    return seed;
}

void LineWidth::Reflect(engine::TypeBuilder<LineWidth>& t) {
    t.Field("m_width", &LineWidth::m_width).Field("m_position", &LineWidth::m_position);
}

// Body.

BodySettings BodySettings::DefaultValues() {
    return {true, kWhite, LineWidth::Custom(1.0f, OutlinePosition::Outside)};
}
BodySettings BodySettings::WithoutBody() {
    // Keeps the same colour and antialiasing as DefaultValues, so setting m_hasBody later gives
    // the default body. MeshKey drops these values while the body is off.
    return {false, kWhite, LineWidth::Custom(1.0f, OutlinePosition::Outside)};
}
BodySettings BodySettings::Colored(engine::Color color) {
    return {true, color, LineWidth::Custom(1.0f, OutlinePosition::Outside)};
}
BodySettings BodySettings::Custom(engine::Color color, LineWidth antialiasing) {
    return {true, color, antialiasing};
}

bool BodySettings::OnValidate() {
    return ValidateLine(m_antialiasing, "body antialiasing width");
}

bool operator==(const BodySettings& a, const BodySettings& b) {
    return a.m_hasBody == b.m_hasBody && a.m_antialiasing == b.m_antialiasing &&
           NearlyEqual(a.m_color, b.m_color);
}

std::size_t BodySettings::Hash() const {
    std::size_t seed = HashOf(m_hasBody);
    HashCombine(seed, HashOf(m_color));
    HashCombine(seed, m_antialiasing.Hash());
    return seed;
}

void BodySettings::Reflect(engine::TypeBuilder<BodySettings>& t) {
    t.Field("m_hasBody", &BodySettings::m_hasBody)
        .Field("m_color", &BodySettings::m_color)
        .Field("m_antialiasing", &BodySettings::m_antialiasing);
}

// Stroke tiling.

bool operator==(const StrokeTilingSettings& a, const StrokeTilingSettings& b) {
    return a.m_hasTiling == b.m_hasTiling && a.m_rotated == b.m_rotated &&
           NearlyEqual(a.m_scale, b.m_scale) && NearlyEqual(a.m_offset, b.m_offset);
}

std::size_t StrokeTilingSettings::Hash() const {
    std::size_t seed = HashOf(m_hasTiling);
    HashCombine(seed, HashOf(m_scale));
    HashCombine(seed, HashOf(m_offset));
    HashCombine(seed, HashOf(m_rotated));
    return seed;
}

void StrokeTilingSettings::Reflect(engine::TypeBuilder<StrokeTilingSettings>& t) {
    t.Field("m_hasTiling", &StrokeTilingSettings::m_hasTiling)
        .Field("m_scale", &StrokeTilingSettings::m_scale)
        .Field("m_offset", &StrokeTilingSettings::m_offset)
        .Field("m_rotated", &StrokeTilingSettings::m_rotated);
}

// Stroke.

StrokeSettings StrokeSettings::DefaultValues() {
    // A 3-unit black line inside the outline, with 1 unit of antialiasing centred on its reference
    // and no tiling.
    return {true, LineWidth::Custom(3.0f, OutlinePosition::Inside), kBlack,
            LineWidth::Custom(1.0f, OutlinePosition::Center), StrokeTilingSettings::DefaultValues()};
}

StrokeSettings StrokeSettings::WithoutStroke() {
    // Only the flag differs from the default stroke, so switching it back on restores the 3-unit
    // black line.
    StrokeSettings settings = DefaultValues();
    settings.m_hasStroke = false;
    return settings;
}

// Takes the place of DefaultValues when only the line and its colour vary: antialiasing stays 1
// unit, centred, and tiling stays off. The width is not checked here.
StrokeSettings StrokeSettings::Colored(engine::Color color, float width, OutlinePosition position) {
    return {true, LineWidth::Custom(width, position), color, LineWidth::Custom(1.0f, OutlinePosition::Center),
            StrokeTilingSettings::DefaultValues()};
}

StrokeSettings StrokeSettings::Custom(LineWidth strokeLine, engine::Color color, LineWidth antialiasing,
                                      StrokeTilingSettings tiling) {
    return {true, strokeLine, color, antialiasing, tiling};
}

// Both lines are checked even when m_hasStroke is false, so switching the stroke on later does not
// bring back a bad width. The separate labels tell the two apart in the log.
bool StrokeSettings::OnValidate() {
    bool changed = ValidateLine(m_stroke, "stroke width");
    changed |= ValidateLine(m_antialiasing, "stroke antialiasing width");
    return changed;
}

bool operator==(const StrokeSettings& a, const StrokeSettings& b) {
    return a.m_hasStroke == b.m_hasStroke && a.m_stroke == b.m_stroke &&
           a.m_antialiasing == b.m_antialiasing && NearlyEqual(a.m_color, b.m_color) &&
           a.m_tiling == b.m_tiling;
}

// The nested hashes bring in the line, its antialiasing and the tiling, so a change in any of them
// feeds into the mesh key's hash.
std::size_t StrokeSettings::Hash() const {
    std::size_t seed = HashOf(m_hasStroke);
    HashCombine(seed, m_stroke.Hash());
    HashCombine(seed, HashOf(m_color));
    HashCombine(seed, m_antialiasing.Hash());
    HashCombine(seed, m_tiling.Hash());
    return seed;
}

void StrokeSettings::Reflect(engine::TypeBuilder<StrokeSettings>& t) {
    t.Field("m_hasStroke", &StrokeSettings::m_hasStroke)
        .Field("m_stroke", &StrokeSettings::m_stroke)
        .Field("m_color", &StrokeSettings::m_color)
        .Field("m_antialiasing", &StrokeSettings::m_antialiasing)
        .Field("m_tiling", &StrokeSettings::m_tiling);
}

// Shadow.

ShadowSettings ShadowSettings::DefaultValues() {
    // The shadow is off by default, unlike body and stroke. The values are matched to fields by
    // position, and width, offset and angle are neighbouring floats, so swapping two of them would
    // still compile.
    return {false, 5.0f, 5.0f, 0.0f, kBlack, LineWidth::Custom(1.0f, OutlinePosition::Outside)};
}

ShadowSettings ShadowSettings::Custom(float width, float offset, float angle, engine::Color color,
                                      LineWidth antialiasing) {
    return {true, width, offset, angle, color, antialiasing};
}

// Only the width has a lower limit. Offset and angle may be negative or large: an angle of -45 or
// 400 is kept as it is.
bool ShadowSettings::OnValidate() {
    bool changed = ClampFinite(m_width, 0.0f, "shadow width");
    changed |= ClampWidth(m_width, "shadow width");
    // A NaN offset or angle must not remain, because == compares them exactly and NaN differs from
    // itself: a mesh key holding one would not even equal its own copy.
    changed |= ClampFinite(m_offset, 0.0f, "shadow offset");
    changed |= ClampFinite(m_angle, 0.0f, "shadow angle");
    changed |= ValidateLine(m_antialiasing, "shadow antialiasing width");
    return changed;
}

bool operator==(const ShadowSettings& a, const ShadowSettings& b) {
    return a.m_hasShadow == b.m_hasShadow && a.m_width == b.m_width && a.m_offset == b.m_offset &&
           a.m_angle == b.m_angle && a.m_antialiasing == b.m_antialiasing &&
           NearlyEqual(a.m_color, b.m_color);
}

// Disabled shadows reach the mesh key as ShadowSettings{}, so there they all give the same hash,
// whatever their width or colour was.
std::size_t ShadowSettings::Hash() const {
    std::size_t seed = HashOf(m_hasShadow);
    HashCombine(seed, HashOf(m_width));
    HashCombine(seed, HashOf(m_offset));
    HashCombine(seed, HashOf(m_angle));
    HashCombine(seed, HashOf(m_color));
    HashCombine(seed, m_antialiasing.Hash());
    return seed;
}

void ShadowSettings::Reflect(engine::TypeBuilder<ShadowSettings>& t) {
    t.Field("m_hasShadow", &ShadowSettings::m_hasShadow)
        .Field("m_width", &ShadowSettings::m_width)
        .Field("m_offset", &ShadowSettings::m_offset)
        .Field("m_angle", &ShadowSettings::m_angle)
        .Field("m_color", &ShadowSettings::m_color)
        .Field("m_antialiasing", &ShadowSettings::m_antialiasing);
}

// Rounding density.

bool VerticesSettings::OnValidate() {
    // Runs before the range test because NaN < 0 is false, so a NaN would slip past the next
    // check.
    bool changed = ClampFinite(m_unitsPerVertexInRounds, 0.0f, "unitsPerVertexInRounds");
    if (m_unitsPerVertexInRounds < 0.0f) {
        engine::Log::Warning(fmt::format("[ProceduralPolygons] unitsPerVertexInRounds {} is below 0; using 0",
                                         m_unitsPerVertexInRounds));
        m_unitsPerVertexInRounds = 0.0f;
        changed = true;
    }
    // A bare VerticesSettings{} holds 0 here and is raised to 1, while the default of 32 passes
    // untouched. The units value above may stay 0.
    if (m_maxVerticesInRound < 1) {
        engine::Log::Warning(fmt::format("[ProceduralPolygons] maxVerticesInRound {} is below 1; using 1",
                                         m_maxVerticesInRound));
        m_maxVerticesInRound = 1;
        changed = true;
    }
    return changed;
}

// MeshKey::Rehash hashes these two fields itself instead of calling this, so a new field has to be
// added in both places.
std::size_t VerticesSettings::Hash() const {
    std::size_t seed = HashOf(m_unitsPerVertexInRounds);
    HashCombine(seed, HashOf(m_maxVerticesInRound));
    return seed;
}

void VerticesSettings::Reflect(engine::TypeBuilder<VerticesSettings>& t) {
    t.Field("m_unitsPerVertexInRounds", &VerticesSettings::m_unitsPerVertexInRounds)
        .Field("m_maxVerticesInRound", &VerticesSettings::m_maxVerticesInRound);
}

}  // namespace Brisk::ProceduralPolygons
