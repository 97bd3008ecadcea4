#pragma once
// The input model. The front-end (or a test) fills the pending state between frames; the engine
// takes a snapshot at the start of each frame, which is what gameplay code reads.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};       // screen pixels, origin bottom-left
    Vec2 deltaPosition{0};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// Key codes the game uses; letters map to their lower-case ASCII value.
enum class KeyCode : int {
    None = 0,
    Escape = 27,
    Space = 32,
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0 = '0',
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Return = 13,
    Backspace = 8,
    LeftShift = 304,
    LeftControl = 306,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
};

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2 };

struct InputState {
    std::vector<Touch> touches;
    Vec2 mousePosition{0};
    bool mouseButtons[3] = {false, false, false};
    float mouseWheel = 0;  // scroll this frame, positive away from the user
    std::vector<KeyCode> keysHeld;
};

class Input {
public:
    // Front-end side: the state to use for the next frame.
    InputState& pending() { return m_pending; }
    void SetTouches(const std::vector<Touch>& touches) { m_pending.touches = touches; }
    void SetMouse(const Vec2& position, bool left, bool right = false, bool middle = false);
    void AddWheel(float delta) { m_pending.mouseWheel += delta; }
    void SetKeyHeld(KeyCode key, bool held);

    // Gameplay side: this frame's snapshot.
    int touchCount() const { return static_cast<int>(m_current.touches.size()); }
    const Touch& GetTouch(int index) const { return m_current.touches[static_cast<size_t>(index)]; }
    const std::vector<Touch>& touches() const { return m_current.touches; }
    Vec2 mousePosition() const { return m_current.mousePosition; }
    bool GetMouseButton(MouseButton b) const { return m_current.mouseButtons[static_cast<int>(b)]; }
    bool GetMouseButtonDown(MouseButton b) const;
    bool GetMouseButtonUp(MouseButton b) const;
    float mouseScrollDelta() const { return m_current.mouseWheel; }
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;  // went down this frame
    bool GetKeyUp(KeyCode key) const;
    bool anyKeyDown() const;

    // Called by the engine.
    void BeginFrame();
    void EndFrame();

private:
    static bool Has(const std::vector<KeyCode>& keys, KeyCode key);
    InputState m_pending;
    InputState m_current;
    InputState m_previous;
    std::vector<KeyCode> m_pressedThisFrame;  // down events that came and went between two frames
    std::vector<KeyCode> m_pendingPresses;
};

}  // namespace engine
