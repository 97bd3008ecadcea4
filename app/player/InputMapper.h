#pragma once
// SDL events to the engine's input model: the left mouse button is one finger (and the mouse),
// touch-screen fingers are touches with ids of their own, the wheel zooms, and keys pass through.
#include <SDL_events.h>

#include <unordered_map>
#include <vector>

#include "app/common/InputScriptPlayer.h"
#include "app/common/TouchTracker.h"
#include "engine/platform/Input.h"

namespace App {

class InputMapper {
public:
    // The mouse's finger; touch-screen fingers count up from kFirstTouchFingerId.
    static constexpr int kMouseFingerId = 0;
    static constexpr int kFirstTouchFingerId = 1;

    // Takes one event; false when it is not an input event. Sizes are the drawable's pixels and
    // the window's size in screen units (they differ on high-DPI screens).
    bool Handle(const SDL_Event& event, int drawableWidth, int drawableHeight, int windowWidth,
                int windowHeight);
    // Writes the coming frame's touches, mouse and keys into the pending input.
    void Feed(engine::Input& input);
    // Lifts every finger, button and key (focus lost).
    void ReleaseAll(engine::Input& input);

    // The engine's key for an SDL key, or None.
    static engine::KeyCode MapKey(SDL_Keycode key);

private:
    engine::Vec2 FromWindow(int x, int y) const;
    int FingerId(SDL_FingerID finger);

    TouchTracker m_tracker;
    std::vector<engine::Touch> m_scratch;
    std::unordered_map<SDL_FingerID, int> m_fingerIds;
    int m_nextFingerId = kFirstTouchFingerId;
    engine::Vec2 m_mouse{0};
    bool m_mouseButtons[3] = {false, false, false};
    float m_wheel = 0;
    std::vector<std::pair<engine::KeyCode, bool>> m_keyEvents;
    int m_drawableWidth = 1, m_drawableHeight = 1, m_windowWidth = 1, m_windowHeight = 1;
};

}  // namespace App
