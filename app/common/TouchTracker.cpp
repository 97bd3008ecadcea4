/*
 * Keeps pointer events as a list of presses and turns them into at most one touch per finger id on
 * each Emit. Down appends an entry, Move and Up change only the newest entry of their id, and Emit
 * serves the oldest first, so quick taps are reported in order. An entry leaves the list once its
 * Ended has gone out.
 */
#include "app/common/TouchTracker.h"

#include <algorithm>

namespace App {

// The pointer goes into m_fingers, so it is valid only until the next push_back or erase.
TouchTracker::Finger* TouchTracker::Current(int fingerId) {
    // The newest entry of the id is the one the pointer is on now.
    for (auto it = m_fingers.rbegin(); it != m_fingers.rend(); ++it)
        if (it->id == fingerId) return &*it;
    return nullptr;
}

void TouchTracker::Down(int fingerId, engine::Vec2 position) {
    Finger* finger = Current(fingerId);
    if (finger && !finger->up) {
        // A second down without an up (a lost event): treat it as a move.
        finger->position = position;
        return;
    }
    m_fingers.push_back({fingerId, position, position, false, false, false});
}

void TouchTracker::Move(int fingerId, engine::Vec2 position) {
    Finger* finger = Current(fingerId);
    if (finger && !finger->up) finger->position = position;
}

void TouchTracker::Up(int fingerId, engine::Vec2 position) {
    Finger* finger = Current(fingerId);
    if (!finger || finger->up) return;
    finger->position = position;
    finger->up = true;
}

void TouchTracker::UpAll() {
    for (Finger& finger : m_fingers) finger.up = true;
}

bool TouchTracker::IsDown(int fingerId) const {
    // At most one entry per id is not up, because Down appends only when the newest one is up.
    for (const Finger& finger : m_fingers)
        if (finger.id == fingerId && !finger.up) return true;
    return false;
}

void TouchTracker::Emit(std::vector<engine::Touch>& out) {
    m_emittedIds.clear();
    for (Finger& finger : m_fingers) {
        // One touch per id and frame; a re-press waits for the next frame.
        if (std::find(m_emittedIds.begin(), m_emittedIds.end(), finger.id) != m_emittedIds.end()) continue;
        m_emittedIds.push_back(finger.id);
        engine::Touch touch;
        touch.fingerId = finger.id;
        touch.position = finger.position;
        // Began wins even if the finger is already up: down at x=10 and up at x=25 before the
        // first Emit gives Began at 25, then Ended with a zero delta.
        if (!finger.emitted) {
            touch.phase = engine::TouchPhase::Began;
        } else {
            touch.deltaPosition = finger.position - finger.lastEmitted;
            if (finger.up)
                touch.phase = engine::TouchPhase::Ended;
            else if (touch.deltaPosition != engine::Vec2(0))
                touch.phase = engine::TouchPhase::Moved;
            else
                touch.phase = engine::TouchPhase::Stationary;
        }
        out.push_back(touch);
        finger.done = touch.phase == engine::TouchPhase::Ended;
        finger.lastEmitted = finger.position;
        finger.emitted = true;
    }
    // Erasing waits until the loop is over, and remove_if keeps the remaining order, which the
    // oldest-first rule needs.
    m_fingers.erase(
        std::remove_if(m_fingers.begin(), m_fingers.end(), [](const Finger& f) { return f.done; }),
        m_fingers.end());
}

}  // namespace App
