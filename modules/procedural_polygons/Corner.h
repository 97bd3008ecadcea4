#pragma once
// One corner of a procedural polygon: a point placed relative to the rectangle, its rounding and
// its colour.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Brisk::ProceduralPolygons {

struct Corner {
    engine::Vec2 offset{0.0f};
    // (0,0) is the rectangle's bottom-left, (1,1) its top-right.
    engine::Vec2 anchor{0.0f};
    // Tangent length of the rounding in units, or a fraction of half the shorter edge.
    float value = 0.0f;
    bool isPercentValue = false;
    engine::Color color{1, 1, 1, 1};
    // False only in data written before corners had colours; such corners become white.
    bool m_hasColorSerializedData = false;

    static Corner Create(engine::Vec2 offset, engine::Vec2 anchor, float value, bool isPercentValue,
                         engine::Color color);

    engine::Vec2 GetPosition(engine::Vec2 rectSize) const;
    void SetPosition(engine::Vec2 rectSize, engine::Vec2 position);

    // Turns data without a colour into opaque white.
    void FixMissingColor();

    // Offsets, anchors and colours within a tolerance, value and flag exactly.
    bool Equals(const Corner& other) const;
    friend bool operator==(const Corner& a, const Corner& b) { return a.Equals(b); }
    // Of the exact components: corners equal only within the tolerance may hash differently.
    std::size_t Hash() const;

    static void Reflect(engine::TypeBuilder<Corner>& t);
};

// Reads a corner from data and repairs a missing colour.
void ReadValue(const engine::Json& j, Corner& out, engine::ReadContext& ctx);

}  // namespace Brisk::ProceduralPolygons
