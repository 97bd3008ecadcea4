/*
 * Wraps a CLI11 parser: the add methods tie an option to the caller's variable, and Parse fills
 * those variables in. Text, whole and decimal options go through AddCustom, which turns a
 * ValueError into a CLI11 error carrying the option's name and the refused value; flags go to
 * CLI11 directly. Parse then runs the stored checks and reduces a parse error to an exit code. The
 * callbacks hold references to the variables, so these must live until Parse returns, and options
 * and checks must be added before it.
 */
#include "app/common/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <ostream>

namespace App {

namespace {

// Ten years either way.
constexpr double kMaxClockOffsetSeconds = 10.0 * 366 * 24 * 3600;

template <class T>
bool ParseWhole(const std::string& text, T& out) {
    // from_chars takes a leading minus for signed types only and never a plus, spaces or a base prefix.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The pointer must have reached the end, or "12.0" would pass as 12. On a false result out may
    // already hold the digits that were read, so callers must not use it.
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Turns a default or a bound into text: 60.000000 loses its zeros and then its dot and becomes 60.
// A text without a dot keeps its zeros, so 100 does not shrink to 1.
std::string Shown(double value) {
    std::string text = CLI::detail::to_string(value);
    // 0.200000 reads better as 0.2 in --help.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
}

}  // namespace

bool CommandLine::ParseInt(const std::string& text, int& out) {
    return ParseWhole(text, out);
}

bool CommandLine::ParseUnsigned(const std::string& text, uint64_t& out) {
    return ParseWhole(text, out);
}

bool CommandLine::ParseSize(const std::string& text, int& width, int& height) {
    // The split is at the first x, so "540x960x2" leaves "960x2" as the height, which ParseInt
    // refuses.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    // Written only once both sides have passed, so a refused size leaves the caller's values as
    // they were.
    width = w;
    height = h;
    return true;
}

CommandLine::CommandLine(const std::string& program, const std::string& description)
    : m_cli(std::make_unique<CLI::App>(description, program)) {
    // Repeating an option keeps the last value, as the hand-written parsers did.
    m_cli->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // CLI11 runs this after it has processed the options, so a check sees their final values. The
    // first check that returns a text ends the parse, and later ones do not run.
    m_cli->callback([this] {
        for (const auto& check : m_checks)
            if (std::string error = check(); !error.empty()) throw CLI::ValidationError(error);
    });
}

// Defined here because the header only declares CLI::App, and deleting it through the unique_ptr
// needs the full type.
CommandLine::~CommandLine() = default;

void CommandLine::AddShared(SharedOptions& options, const std::string& framesHelp) {
    AddCustom(
        "--scene", "NAME|FILE.json", options.scene, false,
        [&options](const std::string& value) {
            if (value.empty()) throw ValueError{"expected a scene name or a .json file"};
            options.scene = value;
            // Set even when the name given equals the default, so a chosen scene can be told from
            // an untouched default.
            options.sceneGiven = true;
        },
        "scene to load: a name under content/scenes/, or a .json file inside the content folder "
        "(relative to it, or absolute)");
    AddCustom(
        "--screen", "WxH", std::to_string(options.width) + "x" + std::to_string(options.height), false,
        [&options](const std::string& value) {
            if (!ParseSize(value, options.width, options.height))
                throw ValueError{"expected WIDTHxHEIGHT, 16 to 8192 pixels each"};
        },
        "screen size in pixels");
    // The unset value -1 lies below the minimum of 0, so help shows no default and nobody can type
    // it.
    AddInt("--frames", options.frames, 0, 2'000'000'000, framesHelp);
    AddText("--script", options.script, "FILE",
            "replay timed input from FILE (see the README, \"Scripted input\")");
    AddText("--data", options.dataDir, "DIR",
            "folder for saved data (default $XDG_DATA_HOME/IdleCity or ~/.local/share/IdleCity)");
    AddText("--content", options.contentDir, "DIR", "content folder (default: the checkout's content/)");
    // The default text is empty, so help does not show the 0 that the variable starts with.
    AddCustom(
        "--seed", "N", "", false,
        [&options](const std::string& value) {
            if (!ParseUnsigned(value, options.seed)) throw ValueError{"expected a whole number from 0"};
        },
        "seed of the shared random source (default: from the clock)");
    AddNumber("--clock-offset", options.clockOffsetSeconds, -kMaxClockOffsetSeconds, kMaxClockOffsetSeconds,
              false,
              "start with the device clock SECONDS ahead (behind when negative), e.g. 3600 to come back "
              "an hour later to the offline income; a script's \"clock\" command moves it further");
    AddFlag("-v,--verbose", options.verbose, "also print debug lines (every house that grows, ...)");
    AddCustom(
        "--consent", "accept|refuse-ads", "", false,
        [&options](const std::string& value) {
            if (value != "accept" && value != "refuse-ads") throw ValueError{"expected accept or refuse-ads"};
            options.consent = value;
        },
        "answer both consent questions up front (legal terms accepted; personalised ads allowed or "
        "refused), so no consent popup waits on a first start: for tests and bots");
    AddText("--analytics-settings", options.analyticsSettings, "FILE",
            "read the analytics services' keys, tokens and addresses from FILE (JSON; see the README)");
    AddCustom(
        "--analytics", "on|off", "", false,
        [&options](const std::string& value) {
            if (value != "on" && value != "off") throw ValueError{"expected on or off"};
            options.analytics = value;
        },
        "turn analytics off (nothing is sent to any service) or on again; kept for later runs");
}

void CommandLine::AddInt(const std::string& name, int& out, int min, int max, const std::string& help) {
    // A maximum of 2'000'000'000 is left out of the message as good as unlimited, though the check
    // below still applies it. Limits 0 and 10 read "from 0 to 10".
    const std::string range = max == 2'000'000'000
                                  ? "from " + std::to_string(min)
                                  : "from " + std::to_string(min) + " to " + std::to_string(max);
    // A starting value outside the range marks "not set" and is passed as an empty default, which
    // help leaves out.
    AddCustom(
        name, "N", out >= min && out <= max ? std::to_string(out) : std::string(), false,
        [&out, min, max, range](const std::string& value) {
            // Parsed into a local first, so a refused value never reaches the caller's variable.
            int parsed = 0;
            if (!ParseInt(value, parsed) || parsed < min || parsed > max)
                throw ValueError{"expected a whole number " + range};
            out = parsed;
        },
        help);
}

void CommandLine::AddNumber(const std::string& name, double& out, double min, double max, bool minExclusive,
                            const std::string& help) {
    const std::string range = (minExclusive ? "above " : "from ") + Shown(min) + " to " + Shown(max);
    AddCustom(
        name, "X", Shown(out), false,
        [&out, min, max, minExclusive, range](const std::string& value) {
            double parsed = 0;
            // from_chars ignores the locale, so the decimal sign is a dot on any machine. It also
            // reads "inf" and "nan", which is why finiteness is tested below.
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
            const bool read = !value.empty() && ec == std::errc() && ptr == value.data() + value.size();
            // NaN and the infinities fail every comparison below or the finiteness test.
            if (!read || !std::isfinite(parsed) || parsed > max ||
                (minExclusive ? !(parsed > min) : parsed < min))
                throw ValueError{"expected a number " + range};
            out = parsed;
        },
        help);
}

void CommandLine::AddText(const std::string& name, std::string& out, const std::string& typeName,
                          const std::string& help) {
    AddCustom(
        name, typeName, out, false,
        [&out, typeName](const std::string& value) {
            // An empty text stands for "not given" where these options are used, so --script "" is
            // refused here instead of being silently ignored.
            if (value.empty()) throw ValueError{"expected " + typeName + ", got nothing"};
            out = value;
        },
        help);
}

void CommandLine::AddFlag(const std::string& name, bool& out, const std::string& help) {
    // A flag takes no value, so there is nothing for AddCustom's parser to check.
    m_cli->add_flag(name, out, help);
}

void CommandLine::AddCustom(const std::string& name, const std::string& typeName,
                            const std::string& defaultText, bool repeatable,
                            std::function<void(const std::string&)> parse, const std::string& help) {
    CLI::Option* option = nullptr;
    // Captures copies of name and parse, since CLI11 calls this during Parse, long after AddCustom
    // has returned.
    auto one = [name, parse](const std::string& value) {
        try {
            parse(value);
        } catch (const ValueError& bad) {
            throw CLI::ValidationError(name, bad.message + ", got " + Quoted(value));
        }
    };
    if (repeatable) {
        option = m_cli->add_option_function<std::vector<std::string>>(
            name,
            [one](const std::vector<std::string>& values) {
                for (const std::string& value : values) one(value);
            },
            help);
        // TakeAll replaces the TakeLast default, which would drop the earlier values. Without
        // extra arguments, one use of the option takes one value and does not swallow the words
        // after it.
        option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->allow_extra_args(false);
    } else {
        // Under TakeLast the parser sees just the final value: in "--frames x --frames 5" the x is
        // never checked.
        option = m_cli->add_option_function<std::string>(name, one, help);
    }
    option->type_name(typeName);
    if (!defaultText.empty()) option->default_str(defaultText);
}

void CommandLine::AddCheck(std::function<std::string()> check) {
    m_checks.push_back(std::move(check));
}

bool CommandLine::Given(const std::string& name) const {
    // The name must belong to an added option, since CLI11 throws for an unknown one.
    return m_cli->count(name) > 0;
}

CommandLine::Outcome CommandLine::Parse(int argc, const char* const* argv, std::ostream& out,
                                        std::ostream& err) {
    try {
        m_cli->parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // exit prints the help or the error to the matching stream. CLI11 has a different code for
        // each kind of error; they are all folded into kUsageError, while help keeps 0.
        const int code = m_cli->exit(error, out, err);
        return {false, code == 0 ? 0 : kUsageError};
    }
    return {true, 0};
}

}  // namespace App
