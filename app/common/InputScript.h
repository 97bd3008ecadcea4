#pragma once
// A script of timed input for the offscreen player and the headless runner. One command a line:
//   wait SECONDS                        pause before the next command
//   tap X Y                             one finger down and up (kTapSeconds)
//   hold X Y SECONDS                    one finger held still
//   drag X1 Y1 X2 Y2 SECONDS            one finger moved in a straight line
//   pinch CX CY FROM_DIST TO_DIST SECONDS  two fingers about a centre, apart by FROM then TO pixels
//   key NAME                            a key pressed for one frame (letters, digits, Escape, Space, ...)
//   wheel DELTA                         mouse wheel, positive away from the user
//   clock SECONDS                       the device clock moves on by SECONDS (back when negative),
//                                       as when the phone sleeps; takes no time itself
//   press TEXT                          a tap on the control on screen that shows TEXT (the rest of
//                                       the line, exactly), found when the tap starts
//   # comment                           also after a command
// Coordinates are screen pixels from the top-left corner, as a screenshot shows them. Commands run
// one after another; a bad line is logged with its line number and skipped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Input.h"

namespace App {

struct ScriptAction {
    enum class Kind { Wait, Tap, Hold, Drag, Pinch, Key, Wheel, Clock, Press };
    Kind kind = Kind::Wait;
    int line = 0;
    double start = 0;      // seconds from the start of the script
    double duration = 0;   // seconds the fingers are down (touch kinds) or waited
    engine::Vec2 from{0};  // top-left pixels; the pinch centre
    engine::Vec2 to{0};
    float fromDistance = 0;  // pinch
    float toDistance = 0;
    engine::KeyCode key = engine::KeyCode::None;
    float wheel = 0;
    double clockSeconds = 0;  // clock
    std::string text;         // press: what the control shows
};

class InputScript {
public:
    static constexpr double kTapSeconds = 0.05;
    // Longer waits and gestures are refused: a typing slip should not hang a run for days.
    static constexpr double kMaxSeconds = 3600;
    // The clock moves by at most ten years at a time.
    static constexpr double kMaxClockSeconds = 10.0 * 366 * 24 * 3600;

    // Parses text; sourceName names it in log lines ("file.txt:3: ...").
    static InputScript Parse(std::string_view text, std::string_view sourceName = "script");
    // Null (with a log line) when the file cannot be read.
    static std::optional<InputScript> Load(const std::string& path);
    // "V", "escape", "Space", "3", ...; false for names the game has no key for.
    static bool KeyFromName(std::string_view name, engine::KeyCode& key);

    const std::vector<ScriptAction>& actions() const { return m_actions; }
    // Lines refused while parsing.
    int errorCount() const { return m_errors; }
    // When the last command ends.
    double duration() const { return m_duration; }

private:
    std::vector<ScriptAction> m_actions;
    int m_errors = 0;
    double m_duration = 0;
};

}  // namespace App
