/*
 * Collects the page's touch, mouse, wheel and key events and hands them to the engine once a
 * frame. The callbacks turn each event into an On... call, which updates the tracker, the mouse
 * state, the wheel sum or the key queue; Feed then passes these on and empties the wheel and the
 * queue. The left mouse button also acts as a finger of its own. Positions go through ToScreen, so
 * SetScale has to follow the canvas's size and pixel ratio.
 */
#include "app/web/BrowserInput.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>

#include "app/common/InputScriptPlayer.h"

namespace App {

namespace {

// A cancelled touch counts as ended, so no finger stays down when the browser takes the gesture
// over.
EM_BOOL OnTouchEvent(int type, const EmscriptenTouchEvent* event, void* user) {
    auto* input = static_cast<BrowserInput*>(user);
    const int phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? 0 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? 1 : 2;
    // The event also lists fingers that did not change; passing those on would, for example, press
    // a resting finger again when a second one lands.
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& t = event->touches[i];
        if (t.isChanged)
            input->OnTouch(phase, t.identifier, static_cast<double>(t.targetX),
                           static_cast<double>(t.targetY));
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL OnMouseEvent(int type, const EmscriptenMouseEvent* event, void* user) {
    auto* input = static_cast<BrowserInput*>(user);
    const int phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? 0 : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? 1 : 2;
    input->OnMouse(phase, event->button, static_cast<double>(event->targetX),
                   static_cast<double>(event->targetY));
    // Presses and releases are kept from the page's default handling, moves are not.
    return type != EMSCRIPTEN_EVENT_MOUSEMOVE;
}

EM_BOOL OnWheelEvent(int, const EmscriptenWheelEvent* event, void* user) {
    // The page's deltaY grows towards the user; the engine's wheel is positive away from them.
    const double perStep = event->deltaMode == DOM_DELTA_PIXEL  ? 100.0
                           : event->deltaMode == DOM_DELTA_LINE ? 3.0
                                                                : 1.0;
    // Scaled so that 100 pixels, 3 lines or 1 page make one step: a deltaY of 100 in pixels
    // becomes -1.
    static_cast<BrowserInput*>(user)->OnWheel(-event->deltaY / perStep);
    return EM_TRUE;
}

EM_BOOL OnKeyEvent(int type, const EmscriptenKeyboardEvent* event, void* user) {
    auto* input = static_cast<BrowserInput*>(user);
    const engine::KeyCode key = BrowserInput::MapKey(event->key);
    input->OnKey(event->key, type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat);
    // Keys the game takes are not the page's too (Space would scroll, Backspace go back).
    return key != engine::KeyCode::None && !event->ctrlKey && !event->metaKey && !event->altKey;
}

}  // namespace

// The browser keeps this object's address as the callbacks' user data, so the object must not move
// or be destroyed while they are registered.
void BrowserInput::Attach(const char* canvasSelector) {
    emscripten_set_touchstart_callback(canvasSelector, this, EM_TRUE, OnTouchEvent);
    emscripten_set_touchmove_callback(canvasSelector, this, EM_TRUE, OnTouchEvent);
    emscripten_set_touchend_callback(canvasSelector, this, EM_TRUE, OnTouchEvent);
    emscripten_set_touchcancel_callback(canvasSelector, this, EM_TRUE, OnTouchEvent);
    emscripten_set_mousedown_callback(canvasSelector, this, EM_TRUE, OnMouseEvent);
    emscripten_set_mousemove_callback(canvasSelector, this, EM_TRUE, OnMouseEvent);
    // Released outside the canvas still ends the press.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouseEvent);
    emscripten_set_wheel_callback(canvasSelector, this, EM_TRUE, OnWheelEvent);
    // Keys are taken from the window because a canvas does not normally hold the keyboard focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKeyEvent);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKeyEvent);
}

// A ratio that is zero, negative or NaN becomes 1, and the height is at least 1.
void BrowserInput::SetScale(double pixelRatio, int bufferHeight) {
    m_pixelRatio = pixelRatio > 0 ? pixelRatio : 1;
    m_bufferHeight = std::max(1, bufferHeight);
}

// Turns CSS pixels from the top left into buffer pixels from the bottom left. With a ratio of 2
// and a buffer 800 high, (10, 30) becomes (20, 740).
engine::Vec2 BrowserInput::ToScreen(double cssX, double cssY) const {
    return {static_cast<float>(cssX * m_pixelRatio),
            static_cast<float>(m_bufferHeight) - static_cast<float>(cssY * m_pixelRatio)};
}

// Letters are lowered first, so "A" with Shift held and "a" after letting it go are the same key;
// otherwise a release could miss its press. The cast relies on the engine's letter and digit codes
// being their ASCII values.
engine::KeyCode BrowserInput::MapKey(std::string_view key) {
    if (key.size() == 1) {
        const auto c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(key[0])));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<engine::KeyCode>(c);
        if (c == ' ') return engine::KeyCode::Space;
        return engine::KeyCode::None;
    }
    // The Back keys of phones and browsers act as Escape.
    static constexpr std::pair<std::string_view, engine::KeyCode> kNamed[] = {
        {"Escape", engine::KeyCode::Escape},       {"Esc", engine::KeyCode::Escape},
        {"GoBack", engine::KeyCode::Escape},       {"BrowserBack", engine::KeyCode::Escape},
        {"Enter", engine::KeyCode::Return},        {"Backspace", engine::KeyCode::Backspace},
        {"Shift", engine::KeyCode::LeftShift},     {"Control", engine::KeyCode::LeftControl},
        {"ArrowUp", engine::KeyCode::UpArrow},     {"ArrowDown", engine::KeyCode::DownArrow},
        {"ArrowLeft", engine::KeyCode::LeftArrow}, {"ArrowRight", engine::KeyCode::RightArrow},
    };
    for (const auto& [name, code] : kNamed)
        if (key == name) return code;
    return engine::KeyCode::None;
}

// Gives a browser's touch identifier a small id and returns the same one until OnTouch erases it
// on release. When the counter reaches the script's first finger it starts over from
// kFirstTouchFingerId.
int BrowserInput::FingerId(long identifier) {
    if (auto it = m_fingerIds.find(identifier); it != m_fingerIds.end()) return it->second;
    const int id = m_nextFingerId++;
    // Ids stay small and below the script's fingers.
    if (m_nextFingerId >= InputScriptPlayer::kFirstFingerId) m_nextFingerId = kFirstTouchFingerId;
    m_fingerIds.emplace(identifier, id);
    return id;
}

void BrowserInput::OnTouch(int phase, long identifier, double x, double y) {
    const int id = FingerId(identifier);
    const engine::Vec2 p = ToScreen(x, y);
    if (phase == 0) {
        m_tracker.Down(id, p);
    } else if (phase == 1) {
        m_tracker.Move(id, p);
    } else {
        m_tracker.Up(id, p);
        // Forgotten at release, so an identifier the browser uses again counts as a new finger.
        m_fingerIds.erase(identifier);
    }
}

void BrowserInput::OnMouse(int phase, int button, double x, double y) {
    m_mouse = ToScreen(x, y);
    // A move does not report a changed button, so it leaves before the button is looked at.
    if (phase == 1) {
        m_tracker.Move(kMouseFingerId, m_mouse);
        return;
    }
    // The page numbers buttons left 0, middle 1, right 2.
    const int index = button == 0 ? 0 : button == 2 ? 1 : button == 1 ? 2 : -1;
    if (index < 0) return;
    const bool down = phase == 0;
    if (!down && !m_mouseButtons[index]) return;  // a release of a press made elsewhere
    m_mouseButtons[index] = down;
    // Only the left button presses the mouse's finger; the other two are seen through SetMouse
    // alone.
    if (index != 0) return;
    if (down)
        m_tracker.Down(kMouseFingerId, m_mouse);
    else
        m_tracker.Up(kMouseFingerId, m_mouse);
}

void BrowserInput::OnWheel(double steps) {
    // Several wheel events can arrive between two frames, so they add up until Feed takes the sum.
    m_wheel += static_cast<float>(steps);
}

void BrowserInput::OnKey(std::string_view key, bool down, bool repeat) {
    // Auto-repeat is dropped, since a held key stays held until its release.
    if (repeat) return;
    const engine::KeyCode code = MapKey(key);
    if (code != engine::KeyCode::None) m_keyEvents.emplace_back(code, down);
}

// Call once a frame, before the engine reads its input. Touches from earlier feeds are removed and
// this frame's added, while those with ids from kFirstFingerId up belong to the input script and
// stay.
void BrowserInput::Feed(engine::Input& input) {
    m_scratch.clear();
    m_tracker.Emit(m_scratch);
    auto& touches = input.pending().touches;
    touches.erase(
        std::remove_if(touches.begin(), touches.end(),
                       [](const engine::Touch& t) { return t.fingerId < InputScriptPlayer::kFirstFingerId; }),
        touches.end());
    touches.insert(touches.end(), m_scratch.begin(), m_scratch.end());
    // A click shorter than a frame still shows the button down for one frame.
    bool left = m_mouseButtons[0];
    for (const engine::Touch& t : m_scratch)
        if (t.fingerId == kMouseFingerId && t.phase != engine::TouchPhase::Ended) left = true;
    input.SetMouse(m_mouse, left, m_mouseButtons[1], m_mouseButtons[2]);
    if (m_wheel != 0) input.AddWheel(m_wheel);
    m_wheel = 0;
    // Replayed in the order they came, so a key pressed and released within one frame ends up
    // released.
    for (const auto& [key, down] : m_keyEvents) input.SetKeyHeld(key, down);
    m_keyEvents.clear();
}

// Lets go of everything held, for times when the releases themselves may never arrive. With the
// buttons cleared, a late mouse release is ignored by OnMouse.
void BrowserInput::ReleaseAll(engine::Input& input) {
    m_tracker.UpAll();
    m_fingerIds.clear();
    for (bool& b : m_mouseButtons) b = false;
    // Loops over a copy, because SetKeyHeld may change the list of held keys.
    for (engine::KeyCode key : std::vector<engine::KeyCode>(input.pending().keysHeld))
        input.SetKeyHeld(key, false);
    // A key press still waiting here would otherwise be held down again by the next Feed.
    m_keyEvents.clear();
}

}  // namespace App
