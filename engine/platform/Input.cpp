/*
 * Turns input that arrives at any moment into a steady picture for each frame. The setters change
 * only m_pending and m_pendingPresses; BeginFrame moves the last snapshot to m_previous and copies
 * the pending state to m_current. The getters then compare those two, so their answers hold until
 * the next BeginFrame.
 */
#include "engine/platform/Input.h"

#include <algorithm>

namespace engine {

bool Input::Has(const std::vector<KeyCode>& keys, KeyCode key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void Input::SetMouse(const Vec2& position, bool left, bool right, bool middle) {
    m_pending.mousePosition = position;
    m_pending.mouseButtons[0] = left;
    m_pending.mouseButtons[1] = right;
    m_pending.mouseButtons[2] = middle;
}

void Input::SetKeyHeld(KeyCode key, bool held) {
    auto& keys = m_pending.keysHeld;
    if (held) {
        if (!Has(keys, key)) keys.push_back(key);
        // Remember the press even if it is released before the next frame.
        if (!Has(m_pendingPresses, key)) m_pendingPresses.push_back(key);
    } else {
        keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    }
}

void Input::BeginFrame() {
    m_previous.mouseButtons[0] = m_current.mouseButtons[0];
    m_previous.mouseButtons[1] = m_current.mouseButtons[1];
    m_previous.mouseButtons[2] = m_current.mouseButtons[2];
    // Must come before m_current is refilled. The swap saves a copy; the stale list it leaves in
    // m_current is overwritten below.
    m_previous.keysHeld.swap(m_current.keysHeld);
    m_current.touches = m_pending.touches;
    m_current.mousePosition = m_pending.mousePosition;
    for (int i = 0; i < 3; ++i) m_current.mouseButtons[i] = m_pending.mouseButtons[i];
    m_current.mouseWheel = m_pending.mouseWheel;
    m_current.keysHeld = m_pending.keysHeld;
    m_pressedThisFrame.clear();
    // A repeated press of a key held in both frames is dropped. A key tapped between frames is in
    // neither list and still counts as pressed.
    for (KeyCode key : m_pendingPresses)
        if (!Has(m_previous.keysHeld, key) || !Has(m_current.keysHeld, key))
            m_pressedThisFrame.push_back(key);
    m_pendingPresses.clear();
    // AddWheel accumulates, so the sum restarts once it has been handed over.
    m_pending.mouseWheel = 0;
    // Ended touches are reported once; the next frame no longer has them.
    auto& pendingTouches = m_pending.touches;
    pendingTouches.erase(
        std::remove_if(
            pendingTouches.begin(), pendingTouches.end(),
            [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
        pendingTouches.end());
    // A finger that sends no news before the next frame then reads as resting.
    for (Touch& t : pendingTouches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0);
    }
}

void Input::EndFrame() {}

bool Input::GetMouseButtonDown(MouseButton b) const {
    const int i = static_cast<int>(b);
    return m_current.mouseButtons[i] && !m_previous.mouseButtons[i];
}

bool Input::GetMouseButtonUp(MouseButton b) const {
    const int i = static_cast<int>(b);
    return !m_current.mouseButtons[i] && m_previous.mouseButtons[i];
}

bool Input::GetKey(KeyCode key) const {
    return Has(m_current.keysHeld, key);
}
// Can be true while GetKey is false, after a tap that ended before the frame began.
bool Input::GetKeyDown(KeyCode key) const {
    return Has(m_pressedThisFrame, key);
}
bool Input::GetKeyUp(KeyCode key) const {
    return Has(m_previous.keysHeld, key) && !Has(m_current.keysHeld, key);
}
// Covers keys only, not mouse buttons or touches.
bool Input::anyKeyDown() const {
    return !m_pressedThisFrame.empty();
}

}  // namespace engine
