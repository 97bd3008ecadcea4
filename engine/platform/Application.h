#pragma once
// Facts about the application and the device, set by the front-end (or a test) at start-up.
#include <string>

#include "engine/core/Math.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct ApplicationFacts {
    std::string productName = "Idle City";
    std::string version = "0.1.0";
    std::string persistentDataPath;  // where saves live; empty means the engine picks one
    std::string contentPath;         // root of content/; empty means the build's content folder
    std::string deviceUniqueIdentifier = "desktop-device";
    std::string platform = "Desktop";  // "Android", "IPhonePlayer", "Desktop"
    int screenWidth = 540;
    int screenHeight = 960;
    float dpi = 160;
    int refreshRate = 60;
    Rect safeArea{0, 0, 540, 960};  // in pixels, origin bottom-left
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    // A development build, with the testers' tools; the front-ends set it from CITY_DEV_BUILD.
    bool isDebugBuild = true;
};

class Application {
public:
    static const ApplicationFacts& Facts();
    static ApplicationFacts& MutableFacts();

    static const std::string& productName() { return Facts().productName; }
    static const std::string& version() { return Facts().version; }
    static const std::string& persistentDataPath();
    static const std::string& contentPath();
    static bool isDebugBuild() { return Facts().isDebugBuild; }
    static bool isPaused();
    static bool isQuitting();

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

class Screen {
public:
    static int width() { return Application::Facts().screenWidth; }
    static int height() { return Application::Facts().screenHeight; }
    static float dpi() { return Application::Facts().dpi; }
    static int refreshRate() { return Application::Facts().refreshRate; }
    static Rect safeArea() { return Application::Facts().safeArea; }
    static ScreenOrientation orientation() { return Application::Facts().orientation; }
    // Changes the screen size; a safe area equal to the old full screen follows the new one.
    static void SetSize(int width, int height);
};

}  // namespace engine
