#pragma once
// The desktop player's command line.
#include <cstdint>
#include <string>
#include <vector>

namespace App {

struct Screenshot {
    int frame = 0;  // taken after this many frames have been drawn (from 1)
    std::string path;
};

struct PlayerOptions {
    std::string scene = "GameplayScene";
    bool sceneGiven = false;
    int width = 540;
    int height = 960;
    bool offscreen = false;
    int frames = -1;  // -1: until the window closes (windowed) or a default length (offscreen)
    std::vector<Screenshot> screenshots;
    std::string script;
    int benchFrames = 0;
    std::string dataDir;
    std::string contentDir;
    uint64_t seed = 0;
    bool mute = false;
    int safeInsets[4] = {0, 0, 0, 0};  // left, top, right, bottom pixels the device keeps for itself
    std::string consent;               // "accept" or "refuse-ads": both consent questions answered up front
    std::string analyticsSettings;     // local file with the analytics services' keys and addresses
    std::string analytics;             // "on" or "off": the player's analytics switch, kept

    // False with a reason for a bad command line.
    static bool Parse(int argc, const char* const* argv, PlayerOptions& out, std::string& error);
    static const char* Usage();
};

}  // namespace App
