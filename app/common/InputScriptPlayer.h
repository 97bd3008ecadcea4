#pragma once
// Plays an InputScript into the engine's input, one frame at a time. Its fingers have ids of their
// own (kFirstFingerId and up), so they mix with a real mouse or touch screen.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "app/common/InputScript.h"
#include "app/common/TouchTracker.h"

namespace App {

class InputScriptPlayer {
public:
    static constexpr int kFirstFingerId = 10;

    // Finds where to tap for `press TEXT`, in top-left pixels.
    using ControlFinder = std::function<std::optional<engine::Vec2>(std::string_view text)>;

    explicit InputScriptPlayer(InputScript script);
    // The default finder looks through the interface on screen (ControlLocator).
    void SetControlFinder(ControlFinder finder) { m_findControl = std::move(finder); }

    // Where "clock" commands go: the front-end moves its device clock by that many seconds. Without
    // one they are logged and skipped.
    void SetClockMover(std::function<void(double seconds)> mover) { m_clockMover = std::move(mover); }

    // Writes the script's input for the frame that starts at `now` seconds of script time into the
    // pending state. Each gesture gets at least a Began frame and a later Ended frame, even when
    // frames are longer than the gesture.
    void Feed(double now, engine::Input& input);
    // Every command has run and every finger and key is up again.
    bool finished() const;
    const InputScript& script() const { return m_script; }

private:
    // Top-left script pixels to the engine's bottom-left screen pixels.
    static engine::Vec2 ToScreen(engine::Vec2 p);
    void PlaceFingers(const ScriptAction& action, double now, bool down);

    InputScript m_script;
    size_t m_next = 0;
    bool m_gestureActive = false;
    std::vector<engine::KeyCode> m_keysToRelease;
    std::vector<engine::KeyCode> m_keysReleased;  // let go this frame
    TouchTracker m_tracker;
    std::vector<engine::Touch> m_scratch;
    bool m_mouseWasDown = false;
    std::function<void(double)> m_clockMover;
    ControlFinder m_findControl;
    engine::Vec2 m_pressPoint{0};    // where the running `press` taps, top-left pixels
    bool m_fingersLastFeed = false;  // touches went out last frame (an Ended one not yet acted on)
};

}  // namespace App
