#include "app/player/PlayerOptions.h"

#include <charconv>
#include <string_view>

namespace App {

namespace {

bool ParseInt(std::string_view text, int& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// "540x960"; both sides from 16 to 8192 pixels.
bool ParseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) && width >= 16 &&
           height >= 16 && width <= 8192 && height <= 8192;
}

}  // namespace

const char* PlayerOptions::Usage() {
    return "usage: city-player [--scene NAME|FILE.json] [--screen WxH] [--offscreen] [--frames N]\n"
           "                   [--screenshot-at FRAME:FILE]... [--script FILE] [--bench-frames N]\n"
           "                   [--data DIR] [--content DIR] [--seed N] [--mute] [--safe-insets L,T,R,B]\n"
           "                   [--consent accept|refuse-ads] [--analytics-settings FILE] [--analytics "
           "on|off]\n";
}

bool PlayerOptions::Parse(int argc, const char* const* argv, PlayerOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string_view v;
        auto value = [&]() {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        auto bad = [&](const char* what) {
            error = std::string(arg) + " " + std::string(v) + ": " + what;
            return false;
        };
        if (arg == "--offscreen") {
            out.offscreen = true;
        } else if (arg == "--mute") {
            out.mute = true;
        } else if (arg == "--scene") {
            if (!value()) return false;
            out.scene = v;
            out.sceneGiven = true;
        } else if (arg == "--screen") {
            if (!value()) return false;
            if (!ParseSize(v, out.width, out.height)) return bad("expected WIDTHxHEIGHT, 16..8192 each");
        } else if (arg == "--frames") {
            if (!value()) return false;
            if (!ParseInt(v, out.frames) || out.frames < 0) return bad("expected a frame count");
        } else if (arg == "--bench-frames") {
            if (!value()) return false;
            if (!ParseInt(v, out.benchFrames) || out.benchFrames < 1)
                return bad("expected a positive frame count");
        } else if (arg == "--screenshot-at") {
            if (!value()) return false;
            const size_t colon = v.find(':');
            Screenshot shot;
            if (colon == std::string_view::npos || !ParseInt(v.substr(0, colon), shot.frame) ||
                shot.frame < 1 || colon + 1 >= v.size())
                return bad("expected FRAME:FILE with FRAME from 1");
            shot.path = v.substr(colon + 1);
            out.screenshots.push_back(shot);
        } else if (arg == "--script") {
            if (!value()) return false;
            out.script = v;
        } else if (arg == "--data") {
            if (!value()) return false;
            out.dataDir = v;
        } else if (arg == "--content") {
            if (!value()) return false;
            out.contentDir = v;
        } else if (arg == "--seed") {
            if (!value()) return false;
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out.seed);
            if (ec != std::errc() || ptr != v.data() + v.size()) return bad("expected a number");
        } else if (arg == "--consent") {
            if (!value()) return false;
            if (v != "accept" && v != "refuse-ads") return bad("expected accept or refuse-ads");
            out.consent = v;
        } else if (arg == "--analytics-settings") {
            if (!value()) return false;
            out.analyticsSettings = v;
        } else if (arg == "--analytics") {
            if (!value()) return false;
            if (v != "on" && v != "off") return bad("expected on or off");
            out.analytics = v;
        } else if (arg == "--safe-insets") {
            if (!value()) return false;
            int parsed[4];
            size_t start = 0;
            for (int k = 0; k < 4; ++k) {
                const size_t comma = k < 3 ? v.find(',', start) : v.size();
                if (comma == std::string_view::npos || !ParseInt(v.substr(start, comma - start), parsed[k]) ||
                    parsed[k] < 0)
                    return bad("expected four pixel counts LEFT,TOP,RIGHT,BOTTOM");
                start = comma + 1;
            }
            for (int k = 0; k < 4; ++k) out.safeInsets[k] = parsed[k];
        } else {
            error = "unknown option " + std::string(arg);
            return false;
        }
    }
    return true;
}

}  // namespace App
