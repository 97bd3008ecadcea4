/*
 * Holds one process-wide set of application facts and answers from it, filling in an empty path on
 * first use and keeping it. Questions about the running state go to the engine and have a fixed
 * answer while there is none.
 */
#include "engine/platform/Application.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"

namespace engine {
namespace {
ApplicationFacts& TheFacts() {
    static ApplicationFacts facts;
    return facts;
}
}  // namespace

const ApplicationFacts& Application::Facts() {
    return TheFacts();
}
ApplicationFacts& Application::MutableFacts() {
    return TheFacts();
}

const std::string& Application::persistentDataPath() {
    ApplicationFacts& facts = TheFacts();
    if (facts.persistentDataPath.empty()) {
        // The desktop's per-user data folder.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // An empty variable counts as unset. With only HOME at /home/u the result is
        // /home/u/.local/share/IdleCity; with neither, the folder is relative to the working
        // directory.
        std::filesystem::path base =
            xdg && *xdg ? xdg : (home && *home ? std::filesystem::path(home) / ".local/share" : ".");
        facts.persistentDataPath = (base / "IdleCity").string();
    }
    return facts.persistentDataPath;
}

const std::string& Application::contentPath() {
    ApplicationFacts& facts = TheFacts();
    if (facts.contentPath.empty()) facts.contentPath = CITY_CONTENT_DIR;
    return facts.contentPath;
}

bool Application::isPaused() {
    return Engine::Exists() && Engine::Get().isPaused();
}
bool Application::isQuitting() {
    return Engine::Exists() && Engine::Get().isQuitting();
}
int Application::targetFrameRate() {
    return Engine::Exists() ? Engine::Get().targetFrameRate() : -1;
}
// Without an engine the rate is dropped, not kept for a later one.
void Application::SetTargetFrameRate(int fps) {
    if (Engine::Exists()) Engine::Get().SetTargetFrameRate(fps);
}

void Screen::SetSize(int width, int height) {
    ApplicationFacts& facts = TheFacts();
    const Rect full{0, 0, static_cast<float>(facts.screenWidth), static_cast<float>(facts.screenHeight)};
    // Compared before the new size is stored: at 540x960 a full safe area follows the screen,
    // while one of 540x900 stays.
    if (facts.safeArea == full)
        facts.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    facts.screenWidth = width;
    facts.screenHeight = height;
    // A square counts as portrait.
    facts.orientation = height >= width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

}  // namespace engine
