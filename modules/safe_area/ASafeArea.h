#pragma once
// Base of interface components that keep a rectangle clear of the screen's unsafe edges. Each side
// may follow the safe area, with a smallest inset and an extra margin, both in canvas units.
// Recomputes when its root canvas's CanvasChangeDetector reports a change, or after SetDirty().
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "modules/safe_area/SafeAreaOffsets.h"

namespace engine {
class Canvas;
class RectTransform;
template <class T>
class TypeBuilder;
}  // namespace engine

namespace Brisk::SafeArea {

class CanvasChangeDetector;

class ASafeArea : public engine::Component {
public:
    enum class Side { Left, Right, Bottom, Top };

    // Requests a recomputation at the end of this frame's updates (LateUpdate).
    void SetDirty() { m_isDirty = true; }
    bool isDirty() const { return m_isDirty; }

    bool hasSafeArea(Side side) const;
    float minMargin(Side side) const;
    float addMargin(Side side) const;
    // Margins must be finite and not negative; others are replaced by 0 with a log line.
    void SetSide(Side side, bool hasSafeArea, float minMargin = 0, float addMargin = 0);

    // The insets last computed, in the units of the rectangle's parent.
    const SafeAreaOffsets& offset() const { return m_offset; }
    engine::Canvas* rootCanvas() const;
    CanvasChangeDetector* changeDetector() const;

    // Recomputes the offsets and applies them; only while active and enabled.
    void UpdateLayout();

    static void Reflect(engine::TypeBuilder<ASafeArea>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Puts the rectangle in the shape the offsets apply to.
    virtual void Prepare() = 0;
    // Records which rectangle properties this component drives.
    virtual void UpdateLayoutTracker() = 0;
    // Applies offset() to the rectangle.
    virtual void UpdateAnchors() = 0;

    engine::RectTransform& rectTransform();

private:
    struct SideFields {
        bool* has;
        float* min;
        float* add;
    };
    SideFields Fields(Side side);
    const bool& HasField(Side side) const;
    const float& MinField(Side side) const;
    const float& AddField(Side side) const;
    void FindRootCanvas();
    void Subscribe();
    void Unsubscribe();
    void CalculateOffsets();
    void CheckMargins();

    bool m_hasLeftSafeArea = true;
    float m_minLeftMargin = 0;
    float m_addLeftMargin = 0;
    bool m_hasRightSafeArea = true;
    float m_minRightMargin = 0;
    float m_addRightMargin = 0;
    bool m_hasBottomSafeArea = true;
    float m_minBottomMargin = 0;
    float m_addBottomMargin = 0;
    bool m_hasTopSafeArea = true;
    float m_minTopMargin = 0;
    float m_addTopMargin = 0;

    // Not persisted.
    engine::Ref<engine::RectTransform> m_rectTransform;
    engine::Ref<engine::Canvas> m_rootCanvas;
    engine::Ref<CanvasChangeDetector> m_changeDetector;
    engine::Ref<CanvasChangeDetector> m_subscribedTo;
    int m_listenerId = 0;
    SafeAreaOffsets m_offset;
    bool m_isDirty = false;
};

}  // namespace Brisk::SafeArea
