/*
 * Boots the engine with the browser's drawing, input and sound around it, then drives it frame by
 * frame. Start opens the renderer first, since sprites and font are built on it, and loads the
 * scene last. Each Frame applies a pending resize, then feeds input, steps the engine, updates
 * sound and draws, unless paused. Page events arrive with the app's pointer or through g_app,
 * which the exported C functions use; a resize only sets a flag for the next frame, while hiding
 * the page pauses at once.
 */
#include "app/web/WebApp.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/drawing/InterfaceMesh.h"
#include "app/drawing/TextLayout.h"
#include "app/drawing/WorldMesh.h"
#include "app/web/BrowserAudio.h"
#include "app/web/BrowserFont.h"
#include "app/web/BrowserInput.h"
#include "app/web/BrowserSprites.h"
#include "app/web/GlRenderer.h"
#include "app/web/WebProbe.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/analytics/AnalyticsStartupOptions.h"
#include "game/startup/Preloading.h"
#include "modules/procedural_polygons/PolygonTypes.h"

namespace App {

namespace {

// Where the build packages its files (scripts/web.sh).
constexpr const char* kContent = "/content";
constexpr const char* kFont = "/fonts/DejaVuSans.ttf";
// The save's name in the page's storage.
constexpr const char* kDataFolder = "IdleCity";

// The page's safe-area insets (env(safe-area-inset-*), read from an element of the page that is
// padded by them) in CSS pixels: left, top, right, bottom.
EM_JS(void, city_page_insets, (double* out), {
    var probe = document.getElementById("safe-area");
    var s = probe ? getComputedStyle(probe) : null;
    var read = function(v) {
        // Computed padding is text such as "47px"; parseFloat takes the leading number and gives
        // NaN when there is none, which then counts as no inset.
        var n = parseFloat(v);
        return isFinite(n) && n > 0 ? n : 0;
    };
    HEAPF64[(out >> 3) + 0] = s ? read(s.paddingLeft) : 0;
    HEAPF64[(out >> 3) + 1] = s ? read(s.paddingTop) : 0;
    HEAPF64[(out >> 3) + 2] = s ? read(s.paddingRight) : 0;
    HEAPF64[(out >> 3) + 3] = s ? read(s.paddingBottom) : 0;
});

// ?consent=accept (or refuse-ads) answers both consent questions up front, as --consent does, so a
// test's first start has no consent popup waiting for a tap.
EM_JS(int, city_page_consent, (), {
    var consent = new URLSearchParams(window.location.search).get("consent");
    return consent == "accept" ? 1 : consent == "refuse-ads" ? 2 : 0;
});

// performance.now counts from the start of the page's navigation, so the mark includes download
// and boot. The page's callback is optional.
EM_JS(void, city_page_mark_first_frame, (), {
    Module.cityFirstFrameMs = performance.now();
    if (Module.onCityFirstFrame) Module.onCityFirstFrame();
});

EM_JS(void, city_page_listen, (), {
    // pagehide covers closing and reloading, freeze a phone putting the tab to sleep.
    window.addEventListener(
        "pagehide", function() { _city_page_hide(); });
    document.addEventListener(
        "freeze", function() { _city_page_hide(); });
    document.addEventListener(
        "resume", function() { _city_page_visibility(document.hidden ? 1 : 0); });
    // Rotating may change the insets without a resize of the window.
    window.addEventListener(
        "orientationchange", function() { _city_page_resize(); });
    if (window.visualViewport)
        window.visualViewport.addEventListener(
            "resize", function() { _city_page_resize(); });
});

// Returning EM_FALSE reports the event as not consumed.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    static_cast<WebApp*>(user)->OnVisibility(event->hidden);
    return EM_FALSE;
}

EM_BOOL OnWindowResize(int, const EmscriptenUiEvent*, void* user) {
    static_cast<WebApp*>(user)->OnResize();
    return EM_FALSE;
}

// Set by the constructor and cleared by the destructor. The exported functions test it, so an
// event outside the app's life does nothing.
WebApp* g_app = nullptr;

}  // namespace

WebApp::WebApp() {
    g_app = this;
}

// Pausing comes first, so the save happens while the engine is whole. The engine is reset by hand
// because members die in reverse order of declaration: left alone, it would outlive the renderer,
// input and sound.
WebApp::~WebApp() {
    g_app = nullptr;
    if (m_engine) {
        m_engine->SetPaused(true);
        m_engine->Quit();
        Game::Preloading::Shutdown();
        m_engine.reset();
    }
}

bool WebApp::Start(uint64_t seed) {
    m_renderer = std::make_unique<GlRenderer>();
    if (!m_renderer->Open(kCanvas)) return false;
    engine::EngineConfig config;
    config.facts.persistentDataPath = kDataFolder;
    config.facts.contentPath = kContent;
    config.facts.platform = "WebGL";
    config.facts.deviceUniqueIdentifier = "browser-device";
    config.randomSeed = seed;
#ifdef CITY_DEV_BUILD
    config.facts.isDebugBuild = CITY_DEV_BUILD != 0;
#else
    config.facts.isDebugBuild = false;
#endif
    m_engine = engine::Engine::Create(config);
    // Needs the renderer and the engine, so it cannot move up. m_input does not exist yet, which
    // ApplyScreen allows for; its scale is set separately once it is made.
    ApplyScreen();
    // 0 leaves the questions to the player; 1 passes true and 2 passes false.
    if (const int consent = city_page_consent())
        Game::AnalyticsStartupOptions::AnswerConsentQuestions(consent == 1);

    m_sprites = std::make_unique<BrowserSprites>(*m_renderer, std::string(kContent) + "/sprites");
    m_font = std::make_unique<BrowserFont>(*m_renderer);
    m_font->Open(kFont);
    m_layout = std::make_unique<TextLayout>(*m_font, m_sprites.get());
    m_world = std::make_unique<WorldMesh>();
    m_interface = std::make_unique<InterfaceMesh>(*m_sprites, *m_layout);
    m_input = std::make_unique<BrowserInput>();
    m_input->Attach(kCanvas);
    m_input->SetScale(m_pixelRatio, m_renderer->height());
    m_audio = std::make_unique<BrowserAudio>(std::string(kContent) + "/sounds");
    m_audio->Attach();
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibilityChange);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnWindowResize);
    city_page_listen();

    // Both hooks must be added before RunBeforeSceneLoad, which in turn precedes loading the
    // scene.
    m_engine->AddBeforeSceneLoad(&Brisk::ProceduralPolygons::RegisterProceduralPolygonTypes);
    m_engine->AddBeforeSceneLoad(&Game::Preloading::BeforeSceneLoad);
    m_engine->RunBeforeSceneLoad();
    engine::Scene* scene = m_engine->scenes().LoadScene("GameplayScene");
    if (!scene) {
        engine::Log::Error("[Web] Could not load scene 'GameplayScene'");
        return false;
    }
    engine::Log::Info(fmt::format("[Web] '{}' at {}x{} (pixel ratio {})", scene->name(), m_renderer->width(),
                                  m_renderer->height(), m_pixelRatio));
    return true;
}

// Recomputes everything that depends on the canvas size in one go, so the buffer, viewport, engine
// screen, safe area and input scale agree with each other.
void WebApp::ApplyScreen() {
    m_resized = false;
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1 ||
        cssH < 1) {
        cssW = 390;
        cssH = 844;
    }
    m_pixelRatio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, 8.0);
    // For example, 390 by 844 CSS pixels at ratio 3 give 1170 by 2532; at ratio 2.625 the width is
    // 1023.75, rounded to 1024.
    const int w = std::max(1, static_cast<int>(std::lround(cssW * m_pixelRatio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * m_pixelRatio)));
    // Setting a canvas's size also clears it, so it stays blank until the next Draw.
    emscripten_set_canvas_element_size(kCanvas, w, h);
    m_renderer->SetSize(w, h);
    engine::Screen::SetSize(w, h);
    engine::ApplicationFacts& facts = engine::Application::MutableFacts();
    double insets[4] = {0, 0, 0, 0};
    city_page_insets(insets);
    const auto px = [&](double css) { return static_cast<float>(std::round(css * m_pixelRatio)); };
    // Left and bottom form the rectangle's origin, so they are held inside the buffer. On a
    // 2532-pixel height at ratio 3, insets of 47 above and 34 below become 141 and 102: the area
    // starts at y 102 and is 2289 high.
    const float left = std::min(px(insets[0]), static_cast<float>(w - 1));
    const float top = px(insets[1]), right = px(insets[2]);
    const float bottom = std::min(px(insets[3]), static_cast<float>(h - 1));
    facts.safeArea = {left, bottom, std::max(1.0f, static_cast<float>(w) - left - right),
                      std::max(1.0f, static_cast<float>(h) - top - bottom)};
    facts.orientation =
        w > h ? engine::ScreenOrientation::LandscapeLeft : engine::ScreenOrientation::Portrait;
    // CSS counts 96 pixels to the inch, so ratio 2 reports 192.
    facts.dpi = static_cast<float>(96.0 * m_pixelRatio);
    if (m_input) m_input->SetScale(m_pixelRatio, h);
    WebProbe::SetPixelRatio(m_pixelRatio);
}

void WebApp::SetPaused(bool paused) {
    // One departure can raise several events (visibilitychange, pagehide, freeze); the repeats
    // stop here. The listeners are installed after m_input and m_audio are made, so both exist
    // below.
    if (paused == m_paused || !m_engine) return;
    m_paused = paused;
    // A finger or key lifted while the page is hidden may go unreported; without this it would
    // still count as held on return.
    if (paused) m_input->ReleaseAll(m_engine->input());
    m_audio->SetPaused(paused);
    // Pausing saves everything; the page's storage write is synchronous, so it lands even as the
    // tab closes.
    m_engine->SetPaused(paused);
    engine::Log::Info(paused ? "[Web] Paused" : "[Web] Resumed");
}

void WebApp::OnVisibility(bool hidden) {
    SetPaused(hidden);
}

void WebApp::OnPageHide() {
    SetPaused(true);
}

void WebApp::Draw() {
    const DrawList& world = m_world->Build(m_renderer->width(), m_renderer->height());
    m_renderer->Clear(m_world->clearColor());
    m_renderer->Submit(world);
    // The interface goes second so that it covers the world.
    m_renderer->Submit(m_interface->Build(m_renderer->width(), m_renderer->height()));
    m_layout->EndFrame();
    m_font->EndFrame();
}

void WebApp::Frame() {
    if (!m_engine) return;
    // Comes before the pause test, so a rotation during a pause is already applied when play
    // resumes.
    if (m_resized) ApplyScreen();
    if (m_paused) return;
    m_input->Feed(m_engine->input());
    // t0 to t1 covers the engine and sound, t1 to t2 the drawing calls. The GPU may finish its
    // work later, which these times do not show.
    const double t0 = emscripten_get_now();
    m_engine->Frame(-1.0f);
    m_audio->Update();
    const double t1 = emscripten_get_now();
    Draw();
    const double t2 = emscripten_get_now();
    WebProbe::RecordFrame(t1 - t0, t2 - t1);
    if (!m_firstFrameDrawn) {
        m_firstFrameDrawn = true;
        city_page_mark_first_frame();
    }
}

}  // namespace App

extern "C" {

// EMSCRIPTEN_KEEPALIVE keeps these functions in the build and exports them; nothing in C++ calls
// them, only the page's script.
EMSCRIPTEN_KEEPALIVE void city_page_hide() {
    if (App::g_app) App::g_app->OnPageHide();
}

EMSCRIPTEN_KEEPALIVE void city_page_visibility(int hidden) {
    if (App::g_app) App::g_app->OnVisibility(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void city_page_resize() {
    if (App::g_app) App::g_app->OnResize();
}
}
