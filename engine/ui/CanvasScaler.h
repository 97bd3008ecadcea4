#pragma once
// Sets the scale factor of the canvas on the same object: a constant factor, or one that follows
// the screen size relative to a reference resolution (Unity's CanvasScaler formulas).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class TypeBuilder;

class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode() const { return m_uiScaleMode; }
    void SetUiScaleMode(ScaleMode mode) { m_uiScaleMode = mode; }
    ScreenMatchMode screenMatchMode() const { return m_screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode) { m_screenMatchMode = mode; }
    const Vec2& referenceResolution() const { return m_referenceResolution; }
    // Both sides must be positive and finite, or the call is refused with a log line.
    void SetReferenceResolution(const Vec2& resolution);
    float matchWidthOrHeight() const { return m_matchWidthOrHeight; }
    // Clamped to 0..1 (0 follows the width, 1 the height); non-finite values are refused.
    void SetMatchWidthOrHeight(float match);
    float constantScaleFactor() const { return m_scaleFactor; }
    void SetConstantScaleFactor(float factor);

    // The factor for a screen of the given size; 1 when the inputs cannot give a usable one.
    float ComputeScaleFactor(const Vec2& screenSize) const;

    static void Reflect(TypeBuilder<CanvasScaler>& t);

protected:
    void Awake() override;

private:
    ScaleMode m_uiScaleMode = ScaleMode::ConstantPixelSize;
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    Vec2 m_referenceResolution{800, 600};
    float m_matchWidthOrHeight = 0;
    float m_scaleFactor = 1;
};

}  // namespace engine
