/*
 * Describes how a polygon looks as plain records that can be copied, compared and hashed. A record
 * built with {} is disabled and zeroed, while the static factories give usable values. The usual
 * path is factory or loaded data, then OnValidate to repair it, then normalizedForKey when a
 * MeshKey takes its copy. The factories fill records by position, so changing the order of fields
 * means changing them too.
 */
#pragma once
// The settings records of a procedural polygon: body, stroke, shadow and rounding density. Value
// types; their equality and hash shape the mesh cache key.
#include <cstddef>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/EnumNames.h"
#include "engine/scene/TypeRegistry.h"

namespace Brisk::ProceduralPolygons {

// Where a line of a given width lies relative to its reference outline.
enum class OutlinePosition : int32_t { Outside = 0, Inside = 1, Center = 2 };

// A width together with the side of the outline it is laid on. It serves both for the stroke
// itself and for the antialiasing of each part.
struct LineWidth {
    float m_width = 0.0f;
    OutlinePosition m_position = OutlinePosition::Outside;

    // Differs from a bare LineWidth{}, which is Outside: both have width 0, yet they compare
    // unequal because == includes the position.
    static LineWidth DefaultValues() { return {0.0f, OutlinePosition::Center}; }
    static LineWidth WithoutLine() { return {0.0f, OutlinePosition::Center}; }
    static LineWidth Custom(float width, OutlinePosition position) { return {width, position}; }

    // Compares widths exactly, with no tolerance: 1.0 and 1.0001 are different lines and lead to
    // different mesh keys.
    friend bool operator==(const LineWidth&, const LineWidth&) = default;
    std::size_t Hash() const;
    static void Reflect(engine::TypeBuilder<LineWidth>& t);
};

// The flag decides whether the body counts; colour and antialiasing are kept while it is off, so
// it can be toggled without losing them.
struct BodySettings {
    bool m_hasBody = false;
    engine::Color m_color{0, 0, 0, 0};
    LineWidth m_antialiasing;

    static BodySettings DefaultValues();
    static BodySettings WithoutBody();
    static BodySettings Colored(engine::Color color);
    static BodySettings Custom(engine::Color color, LineWidth antialiasing);

    bool hasBody() const { return m_hasBody; }
    // Refers into this record, so it must not outlive it and it shows later changes to m_color.
    const engine::Color& color() const { return m_color; }
    float antialiasingWidth() const { return m_antialiasing.m_width; }
    OutlinePosition antialiasingPosition() const { return m_antialiasing.m_position; }

    // A disabled body is the all-zero record, so its other values do not split the cache.
    BodySettings normalizedForKey() const { return m_hasBody ? *this : BodySettings{}; }
    // Clamps bad values with a log line; true when something changed.
    bool OnValidate();
    friend bool operator==(const BodySettings& a, const BodySettings& b);
    std::size_t Hash() const;
    static void Reflect(engine::TypeBuilder<BodySettings>& t);
};

struct StrokeTilingSettings {
    bool m_hasTiling = false;
    engine::Vec2 m_scale{0.0f};
    engine::Vec2 m_offset{0.0f};
    bool m_rotated = false;

    // Scale is 1 here but 0 in a bare StrokeTilingSettings{}, so start from this when setting
    // single fields by hand.
    static StrokeTilingSettings DefaultValues() { return {false, {1.0f, 1.0f}, {0.0f, 0.0f}, false}; }
    static StrokeTilingSettings WithoutTiling() { return DefaultValues(); }
    // Switches tiling on whatever the arguments are; use WithoutTiling for none.
    static StrokeTilingSettings Custom(engine::Vec2 scale, engine::Vec2 offset, bool rotated) {
        return {true, scale, offset, rotated};
    }

    friend bool operator==(const StrokeTilingSettings& a, const StrokeTilingSettings& b);
    std::size_t Hash() const;
    static void Reflect(engine::TypeBuilder<StrokeTilingSettings>& t);
};

// Holds two separate lines: m_stroke is the visible line and m_antialiasing its soft edge, each
// with its own width and position. width() and position() read the first one.
struct StrokeSettings {
    bool m_hasStroke = false;
    LineWidth m_stroke;
    engine::Color m_color{0, 0, 0, 0};
    LineWidth m_antialiasing;
    StrokeTilingSettings m_tiling;

    static StrokeSettings DefaultValues();
    static StrokeSettings WithoutStroke();
    static StrokeSettings Colored(engine::Color color, float width, OutlinePosition position);
    static StrokeSettings Custom(LineWidth strokeLine, engine::Color color, LineWidth antialiasing,
                                 StrokeTilingSettings tiling);

    bool hasStroke() const { return m_hasStroke; }
    float width() const { return m_stroke.m_width; }
    OutlinePosition position() const { return m_stroke.m_position; }
    const engine::Color& color() const { return m_color; }
    float antialiasingWidth() const { return m_antialiasing.m_width; }
    OutlinePosition antialiasingPosition() const { return m_antialiasing.m_position; }
    const StrokeTilingSettings& tilingSettings() const { return m_tiling; }
    // Scale, offset and rotation return their stored values even when this is false, so test it
    // before using them.
    bool tiling() const { return m_tiling.m_hasTiling; }
    engine::Vec2 tilingScale() const { return m_tiling.m_scale; }
    engine::Vec2 tilingOffset() const { return m_tiling.m_offset; }
    bool tilingRotate() const { return m_tiling.m_rotated; }

    // Returns a changed copy and leaves this record alone. Two disabled strokes of widths 3 and 5
    // both become StrokeSettings{} and so match, tiling included.
    StrokeSettings normalizedForKey() const { return m_hasStroke ? *this : StrokeSettings{}; }
    bool OnValidate();
    friend bool operator==(const StrokeSettings& a, const StrokeSettings& b);
    std::size_t Hash() const;
    static void Reflect(engine::TypeBuilder<StrokeSettings>& t);
};

struct ShadowSettings {
    bool m_hasShadow = false;
    // How far the shadow reaches beyond the outline.
    float m_width = 0.0f;
    // May be negative: OnValidate replaces only NaN and infinities here, whereas a negative
    // m_width becomes 0.
    float m_offset = 0.0f;
    // Degrees, 0 = +x, counter-clockwise.
    float m_angle = 0.0f;
    engine::Color m_color{0, 0, 0, 0};
    LineWidth m_antialiasing;

    static ShadowSettings DefaultValues();
    // Holds only as long as the default shadow is off. If DefaultValues ever enabled it, this
    // would return a visible shadow.
    static ShadowSettings WithoutShadow() { return DefaultValues(); }
    static ShadowSettings Custom(float width, float offset, float angle, engine::Color color,
                                 LineWidth antialiasing);

    bool hasShadow() const { return m_hasShadow; }
    float width() const { return m_width; }
    float offset() const { return m_offset; }
    float angle() const { return m_angle; }
    const engine::Color& color() const { return m_color; }
    float antialiasingWidth() const { return m_antialiasing.m_width; }
    OutlinePosition antialiasingPosition() const { return m_antialiasing.m_position; }

    ShadowSettings normalizedForKey() const { return m_hasShadow ? *this : ShadowSettings{}; }
    bool OnValidate();
    friend bool operator==(const ShadowSettings& a, const ShadowSettings& b);
    std::size_t Hash() const;
    static void Reflect(engine::TypeBuilder<ShadowSettings>& t);
};

// Has no on/off flag and no normalised form: MeshKey stores it as it is, so polygons that differ
// only in these numbers get separate meshes, even without any rounding.
struct VerticesSettings {
    float m_unitsPerVertexInRounds = 0.0f;
    int m_maxVerticesInRound = 0;

    static VerticesSettings DefaultValues() { return {10.0f, 32}; }
    static VerticesSettings Custom(float unitsPerVertexInRounds, int maxVerticesInRound) {
        return {unitsPerVertexInRounds, maxVerticesInRound};
    }

    bool OnValidate();
    friend bool operator==(const VerticesSettings&, const VerticesSettings&) = default;
    std::size_t Hash() const;
    static void Reflect(engine::TypeBuilder<VerticesSettings>& t);
};

}  // namespace Brisk::ProceduralPolygons

// Stands outside the namespace above because a specialisation must be declared in a scope
// enclosing its template. The numbers repeat the enumerators by hand, so keep them in step with
// OutlinePosition and with the 0 to 2 range check in PolygonSettings.cpp.
template <>
struct engine::EnumNames<Brisk::ProceduralPolygons::OutlinePosition> {
    static constexpr EnumName kNames[] = {{"Outside", 0}, {"Inside", 1}, {"Center", 2}};
};
