// The desktop player: a window the size of a phone held upright, or offscreen with no display.
#include <iostream>

#include "app/player/PlayerApp.h"
#include "engine/platform/Log.h"

int main(int argc, char** argv) {
    App::PlayerOptions options;
    const App::CommandLine::Outcome parsed =
        App::PlayerOptions::Parse(argc, argv, options, std::cout, std::cerr);
    if (!parsed.run) return parsed.exitCode;
    engine::Log::SetDebugToStderr(options.verbose);
    App::PlayerApp app(std::move(options));
    return app.Run();
}
