// The browser build: the game on a full-page canvas, one frame per animation frame of the page.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/web/WebApp.h"
#include "engine/platform/Log.h"

namespace {

// ?seed=N in the page's address fixes the random source (tests, side-by-side screenshots).
EM_JS(double, city_page_seed, (), {
    var seed = Number(new URLSearchParams(window.location.search).get("seed"));
    return isFinite(seed) && seed > 0 ? Math.floor(seed) : 0;
});

void RunFrame(void* app) {
    static_cast<App::WebApp*>(app)->Frame();
}

}  // namespace

int main() {
    // The page owns the app for as long as it lives: the loop never returns.
    auto* app = new App::WebApp();
    if (!app->Start(static_cast<uint64_t>(city_page_seed()))) {
        engine::Log::Error("[Web] The game did not start");
        return 1;
    }
    emscripten_set_main_loop_arg(RunFrame, app, 0, 1);
    return 0;
}
