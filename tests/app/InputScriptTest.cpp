// Input scripts: what lines mean, which are refused (with their line numbers), and what the
// engine's input sees frame by frame when a script plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/InputScript.h"
#include "app/common/InputScriptPlayer.h"
#include "app/common/TouchTracker.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"

namespace {

using App::InputScript;
using App::InputScriptPlayer;
using App::ScriptAction;
using engine::TouchPhase;
using Kind = ScriptAction::Kind;

// One line and the action it should become. Points are as written in the script, with y counted
// from the top; the player turns them over later.
struct GoodLine {
    const char* line;
    Kind kind;
    double duration;
    engine::Vec2 from;
    engine::Vec2 to;
};

TEST(InputScript, GoodLinesBecomeActions) {
    const GoodLine cases[] = {
        {"wait 1.5", Kind::Wait, 1.5, {0, 0}, {0, 0}},
        {"tap 10 20", Kind::Tap, InputScript::kTapSeconds, {10, 20}, {10, 20}},
        {"  TAP   3 4   # upper case, spaces and a comment",
         Kind::Tap,
         InputScript::kTapSeconds,
         {3, 4},
         {3, 4}},
        {"hold 5 6 0.7", Kind::Hold, 0.7, {5, 6}, {5, 6}},
        {"drag 1 2 300 400 0.25", Kind::Drag, 0.25, {1, 2}, {300, 400}},
        {"drag 1 2 3 4 0", Kind::Drag, 0, {1, 2}, {3, 4}},
        {"pinch 270 480 100 300 0.5", Kind::Pinch, 0.5, {270, 480}, {270, 480}},
        {"wheel -2", Kind::Wheel, 0, {0, 0}, {0, 0}},
        {"key Escape", Kind::Key, 0, {0, 0}, {0, 0}},
        {"clock -600", Kind::Clock, 0, {0, 0}, {0, 0}},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.line);
        // The capture must exist before Parse runs, as it is what shows that a good line logs
        // nothing.
        engine::LogCapture log;
        const InputScript script = InputScript::Parse(c.line);
        EXPECT_EQ(script.errorCount(), 0);
        EXPECT_EQ(log.Lines().size(), 0u);
        ASSERT_EQ(script.actions().size(), 1u);
        const ScriptAction& a = script.actions()[0];
        EXPECT_EQ(a.kind, c.kind);
        // A tap names no duration and takes kTapSeconds; wheel, key and clock take no script time
        // at all.
        EXPECT_DOUBLE_EQ(a.duration, c.duration);
        // For a pinch, from and to both hold the centre. Its two distances are kept in fields of
        // their own, checked in the next test.
        EXPECT_EQ(a.from, c.from);
        EXPECT_EQ(a.to, c.to);
        EXPECT_EQ(a.line, 1);
    }
}

TEST(InputScript, KeysAndPinchAndWheelKeepTheirArguments) {
    // Key names are matched without regard to case: "v" and "Z" are both found, and "escape" gives
    // the same key as "Escape". The pinch numbers are centre x, centre y, first distance, last
    // distance and seconds.
    const InputScript script = InputScript::Parse("key v\nkey Z\nkey escape\npinch 1 2 30 40 1\nwheel 2.5");
    ASSERT_EQ(script.actions().size(), 5u);
    EXPECT_EQ(script.actions()[0].key, engine::KeyCode::V);
    EXPECT_EQ(script.actions()[1].key, engine::KeyCode::Z);
    EXPECT_EQ(script.actions()[2].key, engine::KeyCode::Escape);
    EXPECT_FLOAT_EQ(script.actions()[3].fromDistance, 30);
    EXPECT_FLOAT_EQ(script.actions()[3].toDistance, 40);
    EXPECT_FLOAT_EQ(script.actions()[4].wheel, 2.5f);
}

TEST(InputScript, CommandsFollowOneAnother) {
    const InputScript script =
        InputScript::Parse("wait 1\ntap 0 0\n\n# pause\nwait 0.5\ndrag 0 0 1 1 2\nkey c\n");
    ASSERT_EQ(script.actions().size(), 5u);
    // Each action starts where the one before it ends. The tap starts at 1 after the first wait,
    // the second wait follows kTapSeconds later, the drag starts 0.5 s after that, and its 2 s put
    // the key at 3.5 plus the tap. The key takes no time, so the script's duration is the same
    // number.
    const double starts[] = {0, 1, 1 + InputScript::kTapSeconds, 1.5 + InputScript::kTapSeconds,
                             3.5 + InputScript::kTapSeconds};
    for (size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(script.actions()[i].start, starts[i]) << i;
    EXPECT_DOUBLE_EQ(script.duration(), 3.5 + InputScript::kTapSeconds);
    // Line numbers count blank and comment lines.
    EXPECT_EQ(script.actions()[2].line, 5);
    EXPECT_EQ(script.actions()[4].line, 7);
}

// The reason is a part of the expected warning, not the whole of it.
struct BadLine {
    const char* line;
    const char* reason;
};

TEST(InputScript, BadLinesAreLoggedWithTheirLineNumberAndSkipped) {
    const BadLine cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"tap 1", "takes 2 numbers, got 1"},
        {"tap 1 2 3", "takes 2 numbers, got 3"},
        {"tap x 2", "not a finite number"},
        {"tap 1e999 2", "not a finite number"},
        {"tap nan 2", "not a finite number"},
        // Finite as a double, endless as the float a coordinate is kept in (found by fuzzing).
        {"tap 1e62 2", "not a finite number"},
        {"pinch 1 2 3 1e39 1", "not a finite number"},
        {"wheel -1e39", "not a finite number"},
        {"wait -1", "outside 0.."},
        {"wait 99999999", "outside 0.."},
        {"drag 1 2 3 4 -0.5", "outside 0.."},
        {"pinch 1 2 0 40 1", "distances must be positive"},
        {"key", "one key name"},
        {"key F13", "unknown key 'F13'"},
        {"tap 1 2junk", "not a finite number"},
        {"clock", "takes 1 numbers, got 0"},
        {"clock 1e12", "at most"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line);
        engine::LogCapture log;
        // The bad line sits on line 3, between good ones that must survive it.
        const std::string text = std::string("tap 1 1\n# fine\n") + c.line + "\nkey v\n";
        // The second argument is the name that warnings put before the line number, giving
        // "s.txt:3:" below.
        const InputScript script = InputScript::Parse(text, "s.txt");
        EXPECT_EQ(script.errorCount(), 1);
        ASSERT_EQ(script.actions().size(), 2u);
        EXPECT_EQ(script.actions()[1].line, 4);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "s.txt:3:"), 1);
        EXPECT_TRUE(log.Contains(c.reason)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    }
}

TEST(InputScript, OddTextNeverCrashes) {
    // These texts are meant to cause warnings, so the echo is off until the end. The checks are
    // EXPECTs, which let the test go on to the line that turns it back on.
    engine::Log::SetEchoToStderr(false);
    // The text with a zero byte is given its length, 7, because a plain literal would be cut off
    // at that byte.
    const std::string texts[] = {"",
                                 "\n\n\n",
                                 "#",
                                 std::string("tap \0 1", 7),
                                 "\xff\xfe\x01",
                                 "tap 1 2\r\nwait 1\r\n",
                                 std::string(10000, 'x'),
                                 "key \"\"",
                                 "drag"};
    for (const std::string& t : texts) {
        const InputScript script = InputScript::Parse(t);
        EXPECT_GE(script.errorCount(), 0);
    }
    // Windows line endings are whitespace.
    EXPECT_EQ(InputScript::Parse("tap 1 2\r\nwait 1\r\n").errorCount(), 0);
    // A file that cannot be read gives an empty optional, which is different from a script with no
    // actions.
    EXPECT_FALSE(InputScript::Load("/nonexistent/dir/script.txt").has_value());
    engine::Log::SetEchoToStderr(true);
}

// Plays a script at 60 frames a second and records the touches each frame hands the engine.
struct Recorded {
    // Each list gets one entry per frame, so the same index means the same frame in all four.
    std::vector<std::vector<engine::Touch>> touches;
    std::vector<bool> mouseLeft;
    std::vector<std::vector<engine::KeyCode>> keysHeld;
    std::vector<float> wheel;
};

// The screen height must be set before playing, since the player needs it to turn script points,
// counted from the top, into engine points, counted from the bottom.
Recorded Play(const std::string& text, int frames) {
    engine::Application::MutableFacts().screenWidth = 540;
    engine::Application::MutableFacts().screenHeight = 960;
    InputScriptPlayer player(InputScript::Parse(text));
    engine::Input input;
    Recorded r;
    for (int f = 0; f < frames; ++f) {
        // Feed comes before BeginFrame so that what the script does at this time is seen in this
        // same frame. The state is read before EndFrame closes it.
        player.Feed(f / 60.0, input);
        input.BeginFrame();
        r.touches.push_back(input.touches());
        r.mouseLeft.push_back(input.GetMouseButton(engine::MouseButton::Left));
        std::vector<engine::KeyCode> keys;
        // V and Escape are the keys watched here; a script that presses another key leaves the
        // list empty.
        for (engine::KeyCode k : {engine::KeyCode::V, engine::KeyCode::Escape})
            if (input.GetKey(k)) keys.push_back(k);
        r.keysHeld.push_back(keys);
        r.wheel.push_back(input.mouseScrollDelta());
        input.EndFrame();
    }
    return r;
}

TEST(InputScriptPlayer, TapBeginsAndEndsAtThePointInBottomLeftPixels) {
    const Recorded r = Play("wait 0.1\ntap 100 200", 20);
    std::vector<TouchPhase> phases;
    for (const auto& frame : r.touches) {
        ASSERT_LE(frame.size(), 1u);
        if (frame.empty()) continue;
        phases.push_back(frame[0].phase);
        EXPECT_EQ(frame[0].position, engine::Vec2(100, 960 - 200));
        EXPECT_GE(frame[0].fingerId, InputScriptPlayer::kFirstFingerId);
    }
    // The first and last phases are fixed, while the number between them depends on kTapSeconds.
    ASSERT_GE(phases.size(), 2u);
    EXPECT_EQ(phases.front(), TouchPhase::Began);
    EXPECT_EQ(phases.back(), TouchPhase::Ended);
    // Nothing before the wait is over: frame 6 starts at 0.1 s.
    EXPECT_TRUE(r.touches[5].empty());
    EXPECT_FALSE(r.touches[6].empty());
    // The finger is the left mouse button too, up again once it has ended.
    EXPECT_TRUE(r.mouseLeft[6]);
    EXPECT_FALSE(r.mouseLeft.back());
}

TEST(InputScriptPlayer, DragMovesFromStartToEnd) {
    // In engine pixels the drag runs from (0, 0) to (100, 100), because 960 - 960 = 0 and 960 -
    // 860 = 100.
    const Recorded r = Play("drag 0 960 100 860 0.5", 40);
    engine::Vec2 last{-1};
    int moved = 0;
    for (const auto& frame : r.touches) {
        if (frame.empty()) continue;
        if (frame[0].phase == TouchPhase::Moved) {
            ++moved;
            EXPECT_GT(frame[0].position.x, last.x);  // always onwards
            EXPECT_EQ(frame[0].deltaPosition, frame[0].position - last);
        }
        // Updated on the Began frame too, so the first move is measured from the real starting
        // point.
        last = frame[0].position;
    }
    // Half a second is 30 frames at 60 a second; asking for 20 leaves room for the frames that
    // begin and end the touch.
    EXPECT_GE(moved, 20);
    EXPECT_EQ(last, engine::Vec2(100, 100));
}

TEST(InputScriptPlayer, PinchSpreadsTwoFingersAboutTheCentre) {
    const Recorded r = Play("pinch 270 480 100 300 0.5", 40);
    float firstDistance = -1, lastDistance = -1;
    for (const auto& frame : r.touches) {
        if (frame.empty()) continue;
        ASSERT_EQ(frame.size(), 2u);
        EXPECT_NE(frame[0].fingerId, frame[1].fingerId);
        EXPECT_FLOAT_EQ((frame[0].position.x + frame[1].position.x) * 0.5f, 270);
        EXPECT_FLOAT_EQ(frame[0].position.y, 480);
        // The fingers lie side by side at one height, so the difference in x is their whole
        // distance.
        const float d = std::abs(frame[1].position.x - frame[0].position.x);
        // A negative value means that no touch has been seen yet, so the first distance is kept
        // and the last one goes on changing.
        if (firstDistance < 0) firstDistance = d;
        lastDistance = d;
    }
    EXPECT_FLOAT_EQ(firstDistance, 100);
    EXPECT_FLOAT_EQ(lastDistance, 300);
    // Two fingers are not a mouse.
    for (bool left : r.mouseLeft) EXPECT_FALSE(left);
}

TEST(InputScriptPlayer, KeysAreHeldForOneFrameAndWheelAddsOnce) {
    // Escape and the wheel both fall due at 0.05 s. The loop below adds up over the frames, so it
    // does not depend on which frame shows them, just on each happening once.
    const Recorded r = Play("key v\nwait 0.05\nkey escape\nwheel 3", 10);
    EXPECT_EQ(r.keysHeld[0], std::vector<engine::KeyCode>{engine::KeyCode::V});
    EXPECT_TRUE(r.keysHeld[1].empty());
    int escapeFrames = 0;
    float wheel = 0;
    for (size_t f = 0; f < r.keysHeld.size(); ++f) {
        escapeFrames += r.keysHeld[f] == std::vector<engine::KeyCode>{engine::KeyCode::Escape};
        wheel += r.wheel[f];
    }
    EXPECT_EQ(escapeFrames, 1);
    EXPECT_FLOAT_EQ(wheel, 3);
}

// "clock" moves the front-end's device clock when its turn comes, between the commands around it.
TEST(InputScriptPlayer, ClockCommandsMoveTheClockInTheirTurn) {
    InputScriptPlayer player(InputScript::Parse("clock 3600\nwait 1\nclock -1.5\nkey v"));
    std::vector<std::pair<double, double>> moves;  // (script time, seconds)
    double now = 0;
    // The callback notes "now", the time passed to the Feed that ran the command, so the moves can
    // be placed in script time.
    player.SetClockMover([&](double seconds) { moves.emplace_back(now, seconds); });
    engine::Input input;
    // "now" is worked out after f goes up, so each Feed gets f / 60. The last is 89 / 60, about
    // 1.48 s, well past the second clock command at 1 s.
    for (int f = 0; f < 90; ++f, now = f / 60.0) player.Feed(now, input);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_DOUBLE_EQ(moves[0].second, 3600);
    EXPECT_DOUBLE_EQ(moves[0].first, 0);
    EXPECT_DOUBLE_EQ(moves[1].second, -1.5);
    EXPECT_GE(moves[1].first, 1.0);
    EXPECT_TRUE(player.finished());

    engine::LogCapture log;
    // With no mover set, the command is reported with a warning and the player carries on.
    InputScriptPlayer unhooked(InputScript::Parse("clock 60"));
    unhooked.Feed(0, input);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "nothing moves the clock"), 1);
}

TEST(InputScriptPlayer, LongFramesStillShowEveryPhase) {
    // Two taps inside one 1-second frame: each still gets its own Began and Ended frame.
    InputScriptPlayer player(InputScript::Parse("tap 1 1\ntap 2 2"));
    engine::Input input;
    std::vector<TouchPhase> phases;
    // The limit of 8 frames ends the loop if the player never finishes; the two taps need four
    // phases.
    for (int f = 0; f < 8 && !player.finished(); ++f) {
        // At the second frame, script time is already past both taps, so the player has to hold
        // phases back and hand them out one frame at a time.
        player.Feed(f * 1.0, input);
        input.BeginFrame();
        for (const engine::Touch& t : input.touches()) phases.push_back(t.phase);
    }
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began,
                                               TouchPhase::Ended}));
}

TEST(TouchTracker, PressAndReleaseBetweenFramesIsStillSeen) {
    App::TouchTracker tracker;
    std::vector<engine::Touch> out;
    // Three events arrive before the first Emit. The tracker must keep them in order and give out
    // one phase a frame, instead of merging them into the finger's latest state.
    tracker.Down(0, {5, 5});
    tracker.Up(0, {6, 6});
    tracker.Down(0, {7, 7});  // pressed again before any frame
    std::vector<TouchPhase> phases;
    for (int f = 0; f < 4; ++f) {
        // Emptied each time so that the size check and the phases below cover one frame alone.
        out.clear();
        tracker.Emit(out);
        ASSERT_LE(out.size(), 1u);
        for (const engine::Touch& t : out) phases.push_back(t.phase);
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began,
                                               TouchPhase::Stationary}));
    // The second press was never released, so after its Began the finger stays Stationary and
    // counts as down.
    EXPECT_TRUE(tracker.IsDown(0));
}

}  // namespace
