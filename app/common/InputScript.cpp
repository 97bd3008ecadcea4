/*
 * Turns script text into a timeline of actions. Parse cuts a line at '#', splits it into words,
 * looks the first one up in the command table and checks its arguments; an accepted action starts
 * where the previous one ended. A refused line is logged and counted but takes no time, so the
 * actions after it come earlier than written. Load fails only when the file cannot be opened; bad
 * lines still give a script.
 */
#include "app/common/InputScript.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/platform/Log.h"

namespace App {

namespace {

// The words are views into the line, so they hold only while the script text lives. A carriage
// return counts as space, so files with Windows line ends read the same.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const size_t begin = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > begin) words.push_back(line.substr(begin, i - begin));
    }
    return words;
}

// Finite as the float a coordinate, distance or wheel step is kept in, too.
bool ParseFloat(std::string_view word, double& out) {
    // strtod reads up to a terminating zero, which a view into the script lacks, so it gets a
    // copy.
    const std::string copy(word);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    // The end must be reached, so "12px" is refused. 1e39 is finite as a double but too large for
    // a float, and the limit catches it.
    return !copy.empty() && end && *end == '\0' && std::isfinite(out) &&
           std::fabs(out) <= std::numeric_limits<float>::max();
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Command {
    std::string_view name;
    ScriptAction::Kind kind;
    size_t numbers;  // how many numeric arguments follow (key takes one name instead)
};

// Parse collects the numbers in an array of five, so a command with more needs that array
// enlarged. The zeros for key and press are not used, as those two are read separately.
constexpr Command kCommands[] = {
    {"wait", ScriptAction::Kind::Wait, 1},   {"tap", ScriptAction::Kind::Tap, 2},
    {"hold", ScriptAction::Kind::Hold, 3},   {"drag", ScriptAction::Kind::Drag, 5},
    {"pinch", ScriptAction::Kind::Pinch, 5}, {"key", ScriptAction::Kind::Key, 0},
    {"wheel", ScriptAction::Kind::Wheel, 1}, {"clock", ScriptAction::Kind::Clock, 1},
    {"press", ScriptAction::Kind::Press, 0},
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

bool InputScript::KeyFromName(std::string_view name, engine::KeyCode& key) {
    const std::string n = Lower(name);
    // A letter or digit is cast straight to its key code, which relies on those codes matching the
    // characters. Lowering comes first, so "A" and "a" give the same key.
    if (n.size() == 1 && ((n[0] >= 'a' && n[0] <= 'z') || (n[0] >= '0' && n[0] <= '9'))) {
        key = static_cast<engine::KeyCode>(n[0]);
        return true;
    }
    static constexpr std::pair<std::string_view, engine::KeyCode> kNamed[] = {
        {"escape", engine::KeyCode::Escape},   {"esc", engine::KeyCode::Escape},
        {"space", engine::KeyCode::Space},     {"return", engine::KeyCode::Return},
        {"enter", engine::KeyCode::Return},    {"backspace", engine::KeyCode::Backspace},
        {"shift", engine::KeyCode::LeftShift}, {"control", engine::KeyCode::LeftControl},
        {"up", engine::KeyCode::UpArrow},      {"down", engine::KeyCode::DownArrow},
        {"left", engine::KeyCode::LeftArrow},  {"right", engine::KeyCode::RightArrow},
    };
    for (const auto& [known, code] : kNamed)
        if (n == known) {
            key = code;
            return true;
        }
    return false;
}

InputScript InputScript::Parse(std::string_view text, std::string_view sourceName) {
    InputScript script;
    double cursor = 0;
    int lineNumber = 0;
    size_t pos = 0;
    // When no line break is left, end is the text's size and pos goes one past it, which ends the
    // loop. For "a\nb" pos runs 0, 2, 4 against a size of 3.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // The cut comes before the command is known, so the text of a press cannot contain '#'.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> words = Split(line);
        if (words.empty()) continue;

        // Only logs and counts; the caller must follow it with continue, or the bad line would
        // still be added.
        auto refuse = [&](const std::string& why) {
            engine::Log::Warning(
                fmt::format("[InputScript] {}:{}: {}; line skipped", sourceName, lineNumber, why));
            ++script.m_errors;
        };
        const std::string name = Lower(words[0]);
        const Command* command = nullptr;
        for (const Command& c : kCommands)
            if (c.name == name) command = &c;
        if (!command) {
            refuse(fmt::format("unknown command '{}'", words[0]));
            continue;
        }
        ScriptAction action;
        action.kind = command->kind;
        action.line = lineNumber;
        if (command->kind == ScriptAction::Kind::Press) {
            // The text is the rest of the line after the command word, spaces inside kept.
            const size_t at = line.find(words[0]) + words[0].size();
            // Nothing but spaces can stand before the command word, so the search finds the word
            // itself: "press  Build shop " leaves "Build shop".
            const std::string_view shown = Trim(line.substr(at));
            if (shown.empty()) {
                refuse("'press' takes the text of a control");
                continue;
            }
            action.text = std::string(shown);
            // No position is worked out here; the action carries just the text and the length of a
            // tap.
            action.duration = kTapSeconds;
        } else if (command->kind == ScriptAction::Kind::Key) {
            if (words.size() != 2) {
                refuse("'key' takes one key name");
                continue;
            }
            if (!KeyFromName(words[1], action.key)) {
                refuse(fmt::format("unknown key '{}'", words[1]));
                continue;
            }
        } else {
            if (words.size() != command->numbers + 1) {
                refuse(
                    fmt::format("'{}' takes {} numbers, got {}", name, command->numbers, words.size() - 1));
                continue;
            }
            double v[5] = {};
            bool numeric = true;
            // Stops parsing at the first bad word, and the line is then refused as a whole.
            for (size_t i = 0; i < command->numbers; ++i) numeric = numeric && ParseFloat(words[i + 1], v[i]);
            if (!numeric) {
                refuse("an argument is not a finite number");
                continue;
            }
            const auto f = [&](int i) { return static_cast<float>(v[i]); };
            switch (command->kind) {
                case ScriptAction::Kind::Wait:
                    action.duration = v[0];
                    break;
                case ScriptAction::Kind::Tap:
                    action.from = action.to = {f(0), f(1)};
                    action.duration = kTapSeconds;
                    break;
                case ScriptAction::Kind::Hold:
                    action.from = action.to = {f(0), f(1)};
                    action.duration = v[2];
                    break;
                case ScriptAction::Kind::Drag:
                    action.from = {f(0), f(1)};
                    action.to = {f(2), f(3)};
                    action.duration = v[4];
                    break;
                // "pinch 270 480 100 200 0.5" stays centred on (270, 480) while the distance goes
                // from 100 to 200 in half a second.
                case ScriptAction::Kind::Pinch:
                    action.from = action.to = {f(0), f(1)};
                    action.fromDistance = f(2);
                    action.toDistance = f(3);
                    action.duration = v[4];
                    break;
                case ScriptAction::Kind::Wheel:
                    action.wheel = f(0);
                    break;
                case ScriptAction::Kind::Clock:
                    action.clockSeconds = v[0];
                    break;
                // Both were handled in the branches above and do not get here.
                case ScriptAction::Kind::Key:
                case ScriptAction::Kind::Press:
                    break;
            }
            // A negative duration would move the cursor back and start later actions before
            // earlier ones.
            if (action.duration < 0 || action.duration > kMaxSeconds) {
                refuse(fmt::format("duration {} is outside 0..{} seconds", action.duration, kMaxSeconds));
                continue;
            }
            // The size is tested without its sign, so the clock may also be moved back, within the
            // same limit.
            if (action.kind == ScriptAction::Kind::Clock &&
                !(std::fabs(action.clockSeconds) <= kMaxClockSeconds)) {
                refuse(fmt::format("the clock moves by at most {} seconds at a time", kMaxClockSeconds));
                continue;
            }
            // Tested after narrowing to float, so a distance such as 1e-60, which becomes 0, is
            // refused as well.
            if (action.kind == ScriptAction::Kind::Pinch &&
                !(action.fromDistance > 0 && action.toDistance > 0)) {
                refuse("pinch distances must be positive");
                continue;
            }
        }
        // "wait 2", a drag of 0.5 seconds and a tap start at 0, 2 and 2.5. The cursor moves only
        // for accepted lines.
        action.start = cursor;
        cursor += action.duration;
        script.m_actions.push_back(action);
    }
    // The cursor now stands at the end of the last action, which is the length of the whole
    // script.
    script.m_duration = cursor;
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path) {
    // Opened as binary so the bytes arrive unchanged; Parse copes with either kind of line end.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error(fmt::format("[InputScript] Could not read '{}'", path));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

}  // namespace App
