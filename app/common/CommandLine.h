#pragma once
// The command line of both programs, read with CLI11: the options they share are defined here once;
// each program adds its own. --help lists them all and exits 0; an unknown option, a missing or bad
// value, or a failed check is an error with a message naming the option, and exit code 2.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace App {

// What both the player and the headless runner take.
struct SharedOptions {
    std::string scene = "GameplayScene";
    bool sceneGiven = false;
    int width = 540;
    int height = 960;
    int frames = -1;  // -1: the program's default
    std::string script;
    std::string dataDir;
    std::string contentDir;
    uint64_t seed = 0;
    bool verbose = false;           // debug lines on standard error too
    double clockOffsetSeconds = 0;  // the device clock runs this far off (testers play offline income)
    std::string consent;            // "accept" or "refuse-ads": both consent questions answered up front
    std::string analyticsSettings;  // local file with the analytics services' keys and addresses
    std::string analytics;          // "on" or "off": the player's analytics switch, kept
};

class CommandLine {
public:
    static constexpr int kUsageError = 2;

    CommandLine(const std::string& program, const std::string& description);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // --scene, --screen, --frames, --script, --data, --content, --seed, --clock-offset, --verbose,
    // --consent, --analytics-settings, --analytics.
    void AddShared(SharedOptions& options, const std::string& framesHelp);

    // Typed options; the variable's value when the option is added is the default shown by --help.
    void AddInt(const std::string& name, int& out, int min, int max, const std::string& help);
    // Finite numbers in [min, max]; minExclusive makes the lower end open.
    void AddNumber(const std::string& name, double& out, double min, double max, bool minExclusive,
                   const std::string& help);
    void AddText(const std::string& name, std::string& out, const std::string& typeName,
                 const std::string& help);
    void AddFlag(const std::string& name, bool& out, const std::string& help);
    // Takes each value through parse, which throws ValueError for a bad one.
    void AddCustom(const std::string& name, const std::string& typeName, const std::string& defaultText,
                   bool repeatable, std::function<void(const std::string&)> parse, const std::string& help);
    // Runs after every option was read: a non-empty text is the error (e.g. two options that clash).
    void AddCheck(std::function<std::string()> check);
    // Whether the option was given on the command line (after Parse).
    bool Given(const std::string& name) const;

    // Run: parsing succeeded and the program goes on. Otherwise the program exits with exitCode:
    // 0 after --help (written to out), kUsageError after an error (written to err).
    struct Outcome {
        bool run = false;
        int exitCode = 0;
    };
    Outcome Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

    // Thrown by a custom option's parser; the message says what was expected.
    struct ValueError {
        std::string message;
    };

    // Whole numbers in plain decimal, nothing else ("12", not "12.0", "0x0c" or " 12").
    static bool ParseInt(const std::string& text, int& out);
    static bool ParseUnsigned(const std::string& text, uint64_t& out);
    // "WIDTHxHEIGHT", each side 16 to 8192 pixels.
    static bool ParseSize(const std::string& text, int& width, int& height);

private:
    std::unique_ptr<CLI::App> m_cli;
    std::vector<std::function<std::string()>> m_checks;
};

}  // namespace App
