// The desktop player: a window the size of a phone held upright, or offscreen with no display.
#include <cstdio>
#include <string>

#include "app/player/PlayerApp.h"

int main(int argc, char** argv) {
    App::PlayerOptions options;
    std::string error;
    if (!App::PlayerOptions::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "city-player: %s\n%s", error.c_str(), App::PlayerOptions::Usage());
        return 2;
    }
    App::PlayerApp app(std::move(options));
    return app.Run();
}
