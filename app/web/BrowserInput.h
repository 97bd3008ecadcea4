#pragma once
// The page's input to the engine's model: touches with the browser's ids (so pinching works), the
// mouse as one finger plus its buttons, the wheel, and keys (Escape is the phone's back). Events
// arrive between frames; TouchTracker turns them into each frame's touches and phases.
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/common/TouchTracker.h"
#include "engine/platform/Input.h"

namespace App {

class BrowserInput {
public:
    static constexpr int kMouseFingerId = 0;
    static constexpr int kFirstTouchFingerId = 1;

    // Listens on the canvas (pointer events) and on the window (keys).
    void Attach(const char* canvasSelector);
    // Canvas CSS pixels to drawing-buffer pixels, and the buffer's height (for the bottom-left origin).
    void SetScale(double pixelRatio, int bufferHeight);
    // Writes the coming frame's touches, mouse and keys into the pending input.
    void Feed(engine::Input& input);
    // Lifts every finger, button and key (the page was hidden).
    void ReleaseAll(engine::Input& input);

    // The engine's key for a KeyboardEvent.key, or None.
    static engine::KeyCode MapKey(std::string_view key);

    // Called by the page's event handlers.
    void OnTouch(int phase, long identifier, double x, double y);  // 0 down, 1 move, 2 up
    void OnMouse(int phase, int button, double x, double y);
    void OnWheel(double steps);
    void OnKey(std::string_view key, bool down, bool repeat);

private:
    engine::Vec2 ToScreen(double cssX, double cssY) const;
    int FingerId(long identifier);

    TouchTracker m_tracker;
    std::vector<engine::Touch> m_scratch;
    std::unordered_map<long, int> m_fingerIds;
    int m_nextFingerId = kFirstTouchFingerId;
    engine::Vec2 m_mouse{0};
    bool m_mouseButtons[3] = {false, false, false};
    float m_wheel = 0;
    std::vector<std::pair<engine::KeyCode, bool>> m_keyEvents;
    double m_pixelRatio = 1;
    int m_bufferHeight = 1;
};

}  // namespace App
