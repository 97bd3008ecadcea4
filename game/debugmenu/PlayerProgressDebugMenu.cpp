/*
 * Lays out the general debug page, whose controls act directly on engine-wide state or on the
 * game's own debug tools. The log console and frame-rate monitor are looked up at the click and
 * may be absent, which only logs a warning. The throttle slider goes through ThrottleFrames() to
 * the FramesSlowdown instance, and the crash buttons share Crash().
 */
#include "game/debugmenu/PlayerProgressDebugMenu.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/debug/ForcedCrash.h"
#include "engine/debug/FrameRateMonitor.h"
#include "engine/debug/LogConsole.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "game/debugmenu/FramesSlowdown.h"
#include "game/debugmenu/InvisibleUI.h"
#include "modules/debug_menu/DebugMenuController.h"
#include "modules/debug_menu/IContainer.h"

namespace Game {

// The tangent gives fine control at the low end and a steep rise near the top: v = 0.5 gives about
// 1e7 items, 0.99 about 6.4e8. The negated comparison below also turns a NaN into 0.
int PlayerProgressDebugMenu::ThrottleFrames(float v) {
    constexpr float kHalfPi = 1.5707964f;
    const float frames = std::tan(v * kHalfPi) * 1e7f;
    // Past the slider's top the tangent runs off to infinity (or turns negative).
    if (!(frames > 0)) return 0;
    // Casting a float that does not fit an int is undefined. The int maximum rounds up to 2^31 as
    // a float, so >= catches the first value that would not fit.
    if (frames >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(frames);
}

int PlayerProgressDebugMenu::MaxTargetFrameRate(int refreshRate) {
    return refreshRate > 60 ? refreshRate : 60;
}

namespace {

// The menu is hidden first, since nothing after the forced crash can be relied on to run.
void Crash(engine::ForcedCrashCategory category) {
    UDM::DebugMenuController::HideAll();
    engine::ForceCrash(category);
}

}  // namespace

void PlayerProgressDebugMenu::Construct(UDM::IContainer& c) {
    c.Button("Open log console").HideMenuOnClick().OnClick([] {
        if (engine::LogConsole* console = engine::LogConsole::current())
            console->Open();
        else
            engine::Log::Warning("[Debug] There is no log console to open");
    });
    c.Button("Toggle UI visibility").OnClick([] { InvisibleUI::ToggleInvisible(); });
    c.Button("Toggle FPS & Memory").HideMenuOnClick().OnClick([] {
        if (engine::FrameRateMonitor* monitor = engine::FrameRateMonitor::current())
            monitor->Toggle();
        else
            engine::Log::Warning("[Debug] There is no frame-rate monitor to show");
    });
    c.Separator();

    c.Label("FPS Throttle:");
    // Starts at a fixed 0, unlike the two sliders below, which read the engine's current value.
    // The first change creates the burner object.
    c.FloatSlider(0.0f).MinMax(0.0f, 0.99f).ShowValue(false, 2).OnValueChanged([](float v) {
        FramesSlowdown::Instance().SetFrames(ThrottleFrames(v));
    });
    c.Label("Time scale:");
    c.FloatSlider([] { return engine::Time::timeScale(); })
        .MinMax(0.15f, 1.0f)
        .ShowValue(false, 2)
        .OnValueChanged([](float v) { engine::Time::SetTimeScale(v); });
    c.Label("Target frame rate:");
    c.IntSlider([] { return engine::Application::targetFrameRate(); })
        .MinMax(15, MaxTargetFrameRate(engine::Screen::refreshRate()))
        .OnValueChanged([](int fps) { engine::Application::SetTargetFrameRate(fps); });
    c.Separator();

    c.Label("Crash the game");
    c.Button("CRASH: AccessViolation").HideMenuOnClick().OnClick([] {
        Crash(engine::ForcedCrashCategory::AccessViolation);
    });
    c.Button("CRASH: FatalError").HideMenuOnClick().OnClick([] {
        Crash(engine::ForcedCrashCategory::FatalError);
    });
    c.Button("CRASH: PureVirtualFunction").HideMenuOnClick().OnClick([] {
        Crash(engine::ForcedCrashCategory::PureVirtualFunction);
    });
}

}  // namespace Game
