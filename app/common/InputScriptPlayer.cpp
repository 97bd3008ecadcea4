/*
 * Feed turns a timed script into touches, mouse state, wheel and keys, one engine frame at a time.
 * It walks the actions in order with m_next: commands without fingers run and pass on at once,
 * while a gesture holds m_next until its fingers lift. PlaceFingers works out where the fingers
 * are and hands that to m_tracker, whose touches Feed then merges into the pending input. Feed
 * must be called once a frame with script time that does not run backwards, since key releases and
 * finger phases are spread over successive calls.
 */
#include "app/common/InputScriptPlayer.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/common/ControlLocator.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

namespace App {

InputScriptPlayer::InputScriptPlayer(InputScript script)
    : m_script(std::move(script)), m_findControl(&ControlLocator::Find) {}

// Only y is mirrored, against the current screen height: on a screen 1000 pixels high, y 100
// becomes 900.
engine::Vec2 InputScriptPlayer::ToScreen(engine::Vec2 p) {
    return {p.x, static_cast<float>(engine::Screen::height()) - p.y};
}

bool InputScriptPlayer::finished() const {
    return m_next >= m_script.actions().size() && !m_gestureActive && m_keysToRelease.empty() &&
           m_tracker.empty();
}

// The caller sets down for the first frame of a gesture and clears it afterwards. Progress t is
// clamped to 0..1, and an action without duration counts as complete, so its fingers lift on the
// call after the one that put them down.
void InputScriptPlayer::PlaceFingers(const ScriptAction& action, double now, bool down) {
    const float t = action.duration > 0
                        ? static_cast<float>(std::clamp((now - action.start) / action.duration, 0.0, 1.0))
                        : 1.0f;
    if (action.kind == ScriptAction::Kind::Pinch) {
        // Half the gap at progress t. Pinching from 100 to 300 pixels, t = 0.5 gives half = 100,
        // so the fingers stand 200 apart on a horizontal line through the centre.
        const float half = 0.5f * (action.fromDistance + (action.toDistance - action.fromDistance) * t);
        const engine::Vec2 a = ToScreen(action.from - engine::Vec2(half, 0));
        const engine::Vec2 b = ToScreen(action.from + engine::Vec2(half, 0));
        if (down) {
            m_tracker.Down(kFirstFingerId, a);
            m_tracker.Down(kFirstFingerId + 1, b);
        } else if (t >= 1.0f) {
            m_tracker.Up(kFirstFingerId, a);
            m_tracker.Up(kFirstFingerId + 1, b);
        } else {
            m_tracker.Move(kFirstFingerId, a);
            m_tracker.Move(kFirstFingerId + 1, b);
        }
        return;
    }
    const engine::Vec2 from = action.kind == ScriptAction::Kind::Press ? m_pressPoint : action.from;
    const engine::Vec2 to = action.kind == ScriptAction::Kind::Press ? m_pressPoint : action.to;
    // A finger goes down exactly at the start point even if the frame comes late; the later frames
    // catch up along the line.
    const engine::Vec2 p = ToScreen(down ? from : from + (to - from) * t);
    if (down)
        m_tracker.Down(kFirstFingerId, p);
    else if (t >= 1.0f)
        m_tracker.Up(kFirstFingerId, p);
    else
        m_tracker.Move(kFirstFingerId, p);
}

void InputScriptPlayer::Feed(double now, engine::Input& input) {
    for (engine::KeyCode key : m_keysToRelease) input.SetKeyHeld(key, false);
    // After the swap m_keysReleased holds what was let go just now, and the older list is cleared
    // for this frame's presses.
    m_keysReleased.swap(m_keysToRelease);
    m_keysToRelease.clear();

    const auto& actions = m_script.actions();
    while (m_next < actions.size()) {
        const ScriptAction& action = actions[m_next];
        if (m_gestureActive) {
            // The end counts from the scripted start, not from the frame in which the finger went
            // down, so a gesture that began late is not drawn out.
            const bool ends = now >= action.start + action.duration;
            PlaceFingers(action, now, false);
            if (ends) {
                m_gestureActive = false;
                ++m_next;
            }
            break;  // one finger change per frame, so every phase is seen
        }
        if (now < action.start) break;
        if (action.kind == ScriptAction::Kind::Key) {
            // The same key again needs a frame up between, or the game sees one long press.
            const auto has = [&](const std::vector<engine::KeyCode>& keys) {
                return std::find(keys.begin(), keys.end(), action.key) != keys.end();
            };
            // Leaving the loop keeps m_next, so the command is retried: press in frame 1, release
            // in frame 2, press again in frame 3.
            if (has(m_keysReleased) || has(m_keysToRelease)) break;
            input.SetKeyHeld(action.key, true);
            m_keysToRelease.push_back(action.key);
        } else if (action.kind == ScriptAction::Kind::Wheel) {
            input.AddWheel(action.wheel);
        } else if (action.kind == ScriptAction::Kind::Clock) {
            if (m_clockMover)
                m_clockMover(action.clockSeconds);
            else
                engine::Log::Warning(
                    fmt::format("[InputScript] line {}: nothing moves the clock here; skipped", action.line));
        } else if (action.kind == ScriptAction::Kind::Press) {
            // The gesture before must have reached the game first: what it opens is what we look for.
            if (m_fingersLastFeed || !m_tracker.empty()) break;
            // Found when the tap starts: the interface may have changed since the script began.
            std::optional<engine::Vec2> point = m_findControl ? m_findControl(action.text) : std::nullopt;
            if (!point) {
                engine::Log::Warning(
                    fmt::format("[InputScript] line {}: nothing on screen shows '{}'; press skipped",
                                action.line, action.text));
                ++m_next;
                continue;
            }
            // Kept for the later frames of this tap, so the finger lifts where it went down even
            // if the control has moved.
            m_pressPoint = *point;
            PlaceFingers(action, now, true);
            m_gestureActive = true;
            break;
        } else if (action.kind != ScriptAction::Kind::Wait) {
            PlaceFingers(action, now, true);
            m_gestureActive = true;
            break;
        }
        // A Wait does nothing by itself: the pause is the later start time of the command after
        // it.
        ++m_next;
    }

    m_scratch.clear();
    m_tracker.Emit(m_scratch);
    m_fingersLastFeed = !m_scratch.empty();
    auto& touches = input.pending().touches;
    // Drops the script's own touches left from the frame before, so none is listed twice; touches
    // with lower ids stay.
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const engine::Touch& t) { return t.fingerId >= kFirstFingerId; }),
                  touches.end());
    touches.insert(touches.end(), m_scratch.begin(), m_scratch.end());

    // One finger also acts as the left mouse button, as on the desktop.
    if (m_scratch.size() == 1) {
        const engine::Touch& t = m_scratch.front();
        const bool down = t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
        input.SetMouse(t.position, down);
        m_mouseWasDown = down;
    } else if (m_mouseWasDown) {
        input.SetMouse(input.pending().mousePosition, false);
        m_mouseWasDown = false;
    }
}

}  // namespace App
