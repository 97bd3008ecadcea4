#pragma once
// A value between minValue and maxValue. It drives its fill rect's and handle rect's anchors along
// its direction, so the front-end only draws them.
#include "engine/scene/EventT.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider final : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue() const { return m_minValue; }
    float maxValue() const { return m_maxValue; }
    // The range is [lower, higher] of the two ends whichever order they are set in; the value is
    // clamped again (and listeners told when it moves). Non-finite ends are refused with a log line.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool whole);
    Direction direction() const { return m_direction; }
    void SetDirection(Direction d);

    float value() const;
    // Clamped into range, rounded when wholeNumbers; onValueChanged fires when the stored value changes.
    // Non-finite values are refused with a log line.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 position in the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    EventT<float>& onValueChanged() { return m_onValueChanged; }

    RectTransform* fillRect() const { return m_fillRect.Get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* handleRect() const { return m_handleRect.Get(); }
    void SetHandleRect(RectTransform* rect);

    // Moves the value to the point's position along the slider's own rect.
    void SetValueFromScreenPoint(const Vec2& screenPoint);

    void OnPointerDown(const Vec2& screenPoint) override;
    void OnPointerDrag(const Vec2& screenPoint) override;
    void OnPointerClick(const Vec2& /*screenPoint*/) override {}

    static void Reflect(TypeBuilder<Slider>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float Lower() const;
    float Higher() const;
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    bool Reversed() const {
        return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
    }
    int Axis() const {
        return m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft ? 0 : 1;
    }

    float m_minValue = 0;
    float m_maxValue = 1;
    bool m_wholeNumbers = false;
    Direction m_direction = Direction::LeftToRight;
    float m_value = 0;
    Ref<RectTransform> m_fillRect;
    Ref<RectTransform> m_handleRect;
    EventT<float> m_onValueChanged;
};

template <>
struct EnumNames<Slider::Direction> {
    static constexpr EnumName kNames[] = {
        {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
};

}  // namespace engine
