#pragma once
// A screen-space overlay canvas: the root of an interface tree. Its rect spans the screen in
// canvas units (screen size / scaleFactor); one canvas unit is scaleFactor screen pixels.
// Root canvases are drawn and hit-tested by sortingOrder (higher on top), then in enable order.
// A canvas under another canvas is laid out as an ordinary rect and sorts with its root.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class TypeBuilder;
class RectTransform;

class Canvas final : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay };

    // Every enabled canvas, in enable order.
    static const std::vector<Canvas*>& allCanvases();

    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    RenderMode renderMode() const { return m_renderMode; }

    // From an enabled CanvasScaler on the same object, else the canvas's own factor (default 1).
    float scaleFactor() const;
    // Used when there is no scaler; non-positive or non-finite values are refused with a log line.
    void SetScaleFactor(float factor);

    // Screen size in pixels, as the front-end reports it (never below 1).
    static Vec2 screenSize();
    // Root rect size in canvas units.
    Vec2 canvasSize() const { return screenSize() / scaleFactor(); }

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    RectTransform& rectTransform() const;
    // Later-enabled canvases of the same sortingOrder draw on top.
    long enableSerial() const { return m_enableSerial; }

    static void Reflect(TypeBuilder<Canvas>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    int m_sortingOrder = 0;
    float m_scaleFactor = 1;
    long m_enableSerial = 0;
};

}  // namespace engine
