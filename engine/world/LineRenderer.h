#pragma once
// A many-point line as data: points, widths and colours blended from start to end.
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class TypeBuilder;

class LineRenderer final : public Component {
public:
    static constexpr int kMaxPositions = 65536;

    // Every enabled line, in enable order.
    static const std::vector<LineRenderer*>& live();

    int positionCount() const { return static_cast<int>(m_positions.size()); }
    // New points start at the origin. Counts outside [0, kMaxPositions] are clamped with a log line.
    void SetPositionCount(int count);
    // Out-of-range indices are logged and ignored (the getter gives the origin).
    void SetPosition(int index, const Vec3& position);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::span<const Vec3> positions);
    const std::vector<Vec3>& positions() const { return m_positions; }
    // The point in world space, whichever space the line is in.
    Vec3 WorldPosition(int index) const;

    bool useWorldSpace() const { return m_useWorldSpace; }
    void SetUseWorldSpace(bool world) { m_useWorldSpace = world; }
    bool loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }

    float startWidth() const { return m_startWidth; }
    float endWidth() const { return m_endWidth; }
    // Negative or non-finite widths become 0 with a log line.
    void SetWidths(float startWidth, float endWidth);
    const Color& startColor() const { return m_startColor; }
    const Color& endColor() const { return m_endColor; }
    void SetColors(const Color& startColor, const Color& endColor);
    // Width and colour at t along the line, 0 at the first point and 1 at the last.
    float WidthAt(float t) const;
    Color ColorAt(float t) const;

    // Dashes along the line for dotted looks; 0 draws it solid.
    int dashCount() const { return m_dashCount; }
    void SetDashCount(int dashes) { m_dashCount = dashes < 0 ? 0 : dashes; }

    static void Reflect(TypeBuilder<LineRenderer>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Vec3> m_positions;
    bool m_useWorldSpace = true;
    bool m_loop = false;
    float m_startWidth = 0.1f;
    float m_endWidth = 0.1f;
    Color m_startColor{};
    Color m_endColor{};
    int m_dashCount = 0;
};

}  // namespace engine
