/*
 * Collects SDL events between frames and hands them to the engine in one go. Handle turns
 * positions into drawable pixels with a bottom-left origin and keeps them as tracker calls, button
 * flags, a wheel sum and a key queue. Feed writes all of that into the pending input and empties
 * the sum and the queue. The left button and the touch fingers share one tracker under separate
 * ids.
 */
#include "app/player/InputMapper.h"

#include <algorithm>

namespace App {

engine::KeyCode InputMapper::MapKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<engine::KeyCode>(key);  // both use lower-case ASCII
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<engine::KeyCode>(key);
    switch (key) {
        case SDLK_ESCAPE:
            return engine::KeyCode::Escape;
        case SDLK_AC_BACK:
            return engine::KeyCode::Escape;  // a phone's back button
        case SDLK_SPACE:
            return engine::KeyCode::Space;
        case SDLK_RETURN:
            return engine::KeyCode::Return;
        case SDLK_BACKSPACE:
            return engine::KeyCode::Backspace;
        case SDLK_LSHIFT:
            return engine::KeyCode::LeftShift;
        case SDLK_LCTRL:
            return engine::KeyCode::LeftControl;
        case SDLK_UP:
            return engine::KeyCode::UpArrow;
        case SDLK_DOWN:
            return engine::KeyCode::DownArrow;
        case SDLK_LEFT:
            return engine::KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return engine::KeyCode::RightArrow;
        default:
            return engine::KeyCode::None;
    }
}

// With an 800x600 window on a 1600x1200 drawable, (100, 50) becomes (200, 1100): both axes double,
// then y is flipped.
engine::Vec2 InputMapper::FromWindow(int x, int y) const {
    // Window units to drawable pixels, origin at the bottom left.
    const float sx = static_cast<float>(m_drawableWidth) / static_cast<float>(std::max(1, m_windowWidth));
    const float sy = static_cast<float>(m_drawableHeight) / static_cast<float>(std::max(1, m_windowHeight));
    return {static_cast<float>(x) * sx, static_cast<float>(m_drawableHeight) - static_cast<float>(y) * sy};
}

// Gives a finger the same small id from its first event until it is lifted. The counter wraps to
// kFirstTouchFingerId rather than 0, which stays the mouse's.
int InputMapper::FingerId(SDL_FingerID finger) {
    auto it = m_fingerIds.find(finger);
    if (it != m_fingerIds.end()) return it->second;
    const int id = m_nextFingerId++;
    // Ids stay small and below the script's fingers.
    if (m_nextFingerId >= InputScriptPlayer::kFirstFingerId) m_nextFingerId = kFirstTouchFingerId;
    m_fingerIds.emplace(finger, id);
    return id;
}

bool InputMapper::Handle(const SDL_Event& event, int drawableWidth, int drawableHeight, int windowWidth,
                         int windowHeight) {
    m_drawableWidth = std::max(1, drawableWidth);
    m_drawableHeight = std::max(1, drawableHeight);
    m_windowWidth = std::max(1, windowWidth);
    m_windowHeight = std::max(1, windowHeight);
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch screens also send mouse events for their fingers; those come as touches.
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            m_mouse = FromWindow(event.button.x, event.button.y);
            const int index = event.button.button == SDL_BUTTON_LEFT     ? 0
                              : event.button.button == SDL_BUTTON_RIGHT  ? 1
                              : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                         : -1;
            // Other buttons are consumed without effect; the return must come before -1 is used as
            // an index.
            if (index < 0) return true;
            m_mouseButtons[index] = down;
            if (index == 0) {
                if (down)
                    m_tracker.Down(kMouseFingerId, m_mouse);
                else
                    m_tracker.Up(kMouseFingerId, m_mouse);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            m_mouse = FromWindow(event.motion.x, event.motion.y);
            // Sent whether or not the left button is held, so the tracker also gets moves for a
            // finger that is not down.
            m_tracker.Move(kMouseFingerId, m_mouse);
            return true;
        case SDL_MOUSEWHEEL: {
            float y = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            // Summed because several wheel events can arrive before one Feed: 1 and 0.5 give 1.5.
            m_wheel += y;
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int id = FingerId(event.tfinger.fingerId);
            // SDL gives finger positions as fractions of the window from the top left, so the
            // window size plays no part: on a 1000x2000 drawable, (0.25, 0.1) becomes (250, 1800).
            const engine::Vec2 p{event.tfinger.x * static_cast<float>(m_drawableWidth),
                                 (1.0f - event.tfinger.y) * static_cast<float>(m_drawableHeight)};
            if (event.type == SDL_FINGERDOWN) {
                m_tracker.Down(id, p);
            } else if (event.type == SDL_FINGERMOTION) {
                m_tracker.Move(id, p);
            } else {
                m_tracker.Up(id, p);
                // Erased only after Up has used the id; a later touch gets a new one even if SDL
                // repeats its finger id.
                m_fingerIds.erase(event.tfinger.fingerId);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key sends repeated key-downs; only the first press and the release are
            // queued.
            if (event.key.repeat) return true;
            const engine::KeyCode key = MapKey(event.key.keysym.sym);
            if (key != engine::KeyCode::None) m_keyEvents.emplace_back(key, event.type == SDL_KEYDOWN);
            return true;
        }
        default:
            return false;
    }
}

void InputMapper::Feed(engine::Input& input) {
    m_scratch.clear();
    m_tracker.Emit(m_scratch);
    // The script's fingers (if any) stay; ours are replaced.
    auto& touches = input.pending().touches;
    // Removes touches left from an earlier Feed, which would otherwise stand beside the new ones
    // with the same ids.
    touches.erase(
        std::remove_if(touches.begin(), touches.end(),
                       [](const engine::Touch& t) { return t.fingerId < InputScriptPlayer::kFirstFingerId; }),
        touches.end());
    touches.insert(touches.end(), m_scratch.begin(), m_scratch.end());
    // A click shorter than a frame still shows the button down for one frame.
    bool left = m_mouseButtons[0];
    // A press and release between two Feeds leaves m_mouseButtons[0] false, so the press is
    // recovered from the mouse finger's touch.
    for (const engine::Touch& t : m_scratch)
        if (t.fingerId == kMouseFingerId && t.phase != engine::TouchPhase::Ended) left = true;
    input.SetMouse(m_mouse, left, m_mouseButtons[1], m_mouseButtons[2]);
    if (m_wheel != 0) input.AddWheel(m_wheel);
    m_wheel = 0;
    // Replayed in order of arrival, so the last event for a key decides whether it stays held.
    for (const auto& [key, down] : m_keyEvents) input.SetKeyHeld(key, down);
    m_keyEvents.clear();
}

void InputMapper::ReleaseAll(engine::Input& input) {
    // Fingers and buttons reach the engine as lifted at the next Feed, while keys are released in
    // the input right here.
    m_tracker.UpAll();
    m_fingerIds.clear();
    for (bool& b : m_mouseButtons) b = false;
    // Loops over a copy, since releasing a key can change keysHeld during the loop.
    for (engine::KeyCode key : std::vector<engine::KeyCode>(input.pending().keysHeld))
        input.SetKeyHeld(key, false);
    // A key-down still queued would otherwise be replayed by the next Feed and hold the key again.
    m_keyEvents.clear();
}

}  // namespace App
