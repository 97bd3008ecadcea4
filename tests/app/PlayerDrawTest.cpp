// The player drawing offscreen into a software surface: the world through the main camera, the
// interface on top, sprites, text and screenshots. No display is needed (SDL's dummy driver).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/player/InterfaceDrawer.h"
#include "app/player/Renderer.h"
#include "app/player/SpriteSheet.h"
#include "app/player/TextRenderer.h"
#include "app/player/WorldDrawer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/Light.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/MeshShape.h"
#include "engine/world/RenderSettings.h"
#include "modules/procedural_polygons/ProceduralPolygon.h"
#include "tests/support/TestEngine.h"

namespace {

// The offscreen surface and the engine's screen are both made this size, so one engine pixel is
// one surface pixel. Rows written as plain numbers in the tests, such as 280 to 360, assume the
// height of 960 and must change with it.
constexpr int kWidth = 540;
constexpr int kHeight = 960;
const std::string kContent = CITY_CONTENT_DIR;

struct Rgba {
    int r, g, b, a;
};

// Red sits in the top byte and alpha in the lowest, so 0x1A334DFF unpacks to 26, 51, 77, 255.
Rgba Unpack(uint32_t p) {
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
            static_cast<int>(p & 255)};
}

// Turns a float colour channel into the byte expected on the surface. Values outside 0 to 1 are
// clamped first, and halves round up: 0.1 gives 25.5, hence 26.
int Channel(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Compares red, green and blue only. The alpha given in an expected colour is not checked.
void ExpectNear(Rgba actual, Rgba expected, int tolerance, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
}

// Fixture that owns a test engine, an offscreen renderer and the drawers on top of it. A test
// builds its objects, calls DrawWorld or Clear and DrawInterface, then reads pixels back through
// At.
class PlayerDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before SDL starts video, which is when SDL chooses its driver.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        IMG_Init(IMG_INIT_PNG);
        // Render settings are static and outlive a fixture, so they are reset here and again in
        // TearDown. Otherwise the ambient light one test sets would tint the next.
        engine::RenderSettings::Reset();
        m_engine = std::make_unique<testing_support::TestEngine>();
        // Must match the renderer's size, or points from WorldToScreenPoint would not land on the
        // pixels that were drawn.
        engine::Screen::SetSize(kWidth, kHeight);
        m_renderer = App::Renderer::CreateOffscreen(kWidth, kHeight);
        ASSERT_NE(m_renderer, nullptr);
        // Built in order of need: sprites and text take the SDL renderer, text also takes the
        // sprites, and the interface drawer takes both.
        m_sprites = std::make_unique<App::SpriteSheet>(m_renderer->sdl(), kContent + "/sprites");
        m_text = std::make_unique<App::TextRenderer>(m_renderer->sdl(), m_sprites.get());
        m_interface = std::make_unique<App::InterfaceDrawer>(*m_sprites, *m_text);
    }
    // Releases everything by hand in the reverse order of SetUp. Left to the members' destructors,
    // the SDL objects would go only after SDL_Quit had run. It also runs when an assertion stops
    // SetUp halfway, and then the resets of pointers still null do nothing.
    void TearDown() override {
        m_interface.reset();
        m_text.reset();
        m_sprites.reset();
        m_renderer.reset();
        m_engine.reset();
        engine::RenderSettings::Reset();
        IMG_Quit();
        SDL_Quit();
    }

    Rgba At(int x, int y) const { return Unpack(m_renderer->PixelAt(x, y)); }
    // An engine screen point (origin bottom-left) to the surface's pixel.
    Rgba AtScreen(engine::Vec3 p) const {
        // Flips the y axis and drops the fraction: a point at y 600 is read from row 960 - 1 - 600
        // = 359.
        return At(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y));
    }
    void DrawWorld() { m_world.Draw(m_renderer->sdl(), kWidth, kHeight); }
    void DrawInterface() { m_interface->Draw(m_renderer->sdl(), kWidth, kHeight); }
    // A plain background to draw the interface on.
    void Clear(Uint8 r, Uint8 g, Uint8 b) {
        // Gives every pixel a known colour, so whatever differs afterwards was put there by the
        // drawing that follows.
        SDL_SetRenderDrawColor(m_renderer->sdl(), r, g, b, 255);
        SDL_RenderClear(m_renderer->sdl());
    }
    // Makes an orthographic camera that looks at the target from the given angles.
    engine::Camera* MakeCamera(engine::Vec3 target, engine::Vec3 euler, float size) {
        engine::GameObject* go = engine::GameObject::Create("Camera");
        auto* camera = go->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(size);
        // Comes out as 26, 51, 77 on the surface, the background the box test expects.
        camera->SetBackgroundColor({0.1f, 0.2f, 0.3f, 1});
        // The rotation goes first because the next line reads forward() from it. Stepping back 30
        // units along that direction keeps the target on the view axis; with angles {90, 0, 0} the
        // camera ends up 30 units above it.
        go->transform().SetEulerAngles(euler);
        go->transform().SetPosition(target - go->transform().forward() * 30.0f);
        return camera;
    }
    engine::RectTransform* MakeCanvas() {
        engine::GameObject* go = engine::GameObject::Create("Canvas");
        go->AddComponent<engine::Canvas>();
        return go->GetComponent<engine::RectTransform>();
    }
    // A child rect of the canvas placed by its bottom-left corner and size in pixels.
    template <class T>
    T* MakeGraphic(engine::RectTransform* canvas, engine::Vec2 bottomLeft, engine::Vec2 size) {
        engine::GameObject* go = engine::GameObject::Create("Graphic");
        go->transform().SetParent(&canvas->transform(), false);
        engine::RectTransform& rt = engine::RectTransform::Require(*go);
        // With both anchors and the pivot at the zero corner, the anchored position is the
        // distance between the bottom-left corners of canvas and rect, and the size delta is the
        // plain size. {40, 600} with {400, 80} covers x 40 to 440 and y 600 to 680, counted from
        // the bottom.
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(bottomLeft);
        return go->AddComponent<T>();
    }

    std::unique_ptr<testing_support::TestEngine> m_engine;
    std::unique_ptr<App::Renderer> m_renderer;
    std::unique_ptr<App::SpriteSheet> m_sprites;
    std::unique_ptr<App::TextRenderer> m_text;
    std::unique_ptr<App::InterfaceDrawer> m_interface;
    App::WorldDrawer m_world;
};

TEST_F(PlayerDraw, SandboxShowsSkyInTheCornerAndTheCityInTheMiddle) {
    ASSERT_NE((*m_engine)->scenes().LoadScene("Sandbox"), nullptr);
    // Lets the loaded scene run a few frames before it is drawn.
    m_engine->Frames(3);
    DrawWorld();
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The expected sky is read from the scene's own camera, so a new background colour in the
    // scene does not break the test.
    const engine::Color sky = camera->backgroundColor();
    ExpectNear(At(0, 0), {Channel(sky.r), Channel(sky.g), Channel(sky.b), 255}, 0, "top-left is the sky");
    // Most of the middle is ground or buildings, not sky.
    int notSky = 0, total = 0;
    // Samples every fourth pixel of a 200 by 200 square, which is 50 by 50 or 2500 points. More
    // than 2250 of them must differ from the sky.
    for (int y = kHeight / 2 - 100; y < kHeight / 2 + 100; y += 4)
        for (int x = kWidth / 2 - 100; x < kWidth / 2 + 100; x += 4, ++total) {
            const Rgba p = At(x, y);
            notSky += p.r != Channel(sky.r) || p.g != Channel(sky.g) || p.b != Channel(sky.b);
        }
    EXPECT_GT(notSky, total * 9 / 10);
    EXPECT_GT(m_world.lastCounts().primitives, 2);
}

// Repeats the shading sum on the test's side and compares it with the pixel at the centre of each
// visible face.
TEST_F(PlayerDraw, BoxFacesAreFlatShadedByTheLightAndAmbient) {
    const engine::Color base{0.8f, 0.5f, 0.3f, 1};
    const engine::Color ambient{0.3f, 0.3f, 0.3f, 1};
    engine::RenderSettings::SetAmbientLight(ambient);
    engine::Camera* camera = MakeCamera({0, 0, 0}, {40, 30, 0}, 4);
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    auto* light = sun->AddComponent<engine::Light>();
    light->SetColor({1, 1, 1, 1});
    light->SetIntensity(0.9f);
    sun->transform().SetEulerAngles({60, -40, 0});
    engine::GameObject* box = engine::GameObject::Create("Box");
    auto* shape = box->AddComponent<engine::MeshShape>();
    engine::MeshPrimitive cube;
    cube.kind = engine::PrimitiveKind::Box;
    cube.size = engine::Vec3(2);
    cube.color = base;
    shape->AddPrimitive(cube);
    DrawWorld();

    // The light shines along its forward axis, so the direction towards it is the opposite.
    const engine::Vec3 toLight = -sun->transform().forward();
    // Face centres the camera sees, with their outward normals.
    const struct {
        engine::Vec3 centre, normal;
        const char* name;
    } faces[] = {
        {{0, 1, 0}, {0, 1, 0}, "top"}, {{-1, 0, 0}, {-1, 0, 0}, "left"}, {{0, 0, -1}, {0, 0, -1}, "front"}};
    Rgba seen[3];
    for (int i = 0; i < 3; ++i) {
        // A face turned away from the light gets no negative light, only the ambient. The top face
        // has a dot product of about 0.87, times 0.9 is 0.78, and with the ambient 0.3 that passes
        // 1 and is capped, so it shows the full base colour, red 204. The left face faces away and
        // shows 0.8 * 0.3, red 61.
        const float lit = std::max(0.0f, glm::dot(faces[i].normal, toLight)) * 0.9f;
        const Rgba expected{Channel(base.r * std::min(1.0f, ambient.r + lit)),
                            Channel(base.g * std::min(1.0f, ambient.g + lit)),
                            Channel(base.b * std::min(1.0f, ambient.b + lit)), 255};
        // The camera itself projects the face centre, so no pixel position has to be worked out by
        // hand.
        seen[i] = AtScreen(camera->WorldToScreenPoint(faces[i].centre));
        ExpectNear(seen[i], expected, 2, faces[i].name);
    }
    // Differently lit faces come out in different shades.
    EXPECT_NE(seen[0].r, seen[1].r);
    EXPECT_NE(seen[1].r, seen[2].r);
    // Beside the box is the background.
    ExpectNear(At(5, 5), {26, 51, 77, 255}, 1, "background");
}

// Two boxes of equal footprint stand one above the other, seen from straight above, so they
// compete for the same pixels.
TEST_F(PlayerDraw, NearerShapesArePaintedOverFartherOnes) {
    engine::Camera* camera = MakeCamera({0, 0, 0}, {90, 0, 0}, 4);  // straight down
    auto addBox = [](const char* name, float height, engine::Color color) {
        engine::GameObject* go = engine::GameObject::Create(name);
        engine::MeshPrimitive p;
        p.size = {2, 0.5f, 2};
        p.center = {0, height, 0};
        p.color = color;
        go->AddComponent<engine::MeshShape>()->AddPrimitive(p);
    };
    // The higher box is nearer the camera though it is enabled first.
    addBox("High", 2, {1, 0, 0, 1});
    // Added second, so painting in order of creation would leave blue on top and fail the test.
    addBox("Low", 0, {0, 0, 1, 1});
    DrawWorld();
    // Red is only held above a threshold, as the exact shade depends on lighting this test does
    // not set. Blue must be exactly 0, because no shading of a pure red box can add any.
    const Rgba p = AtScreen(camera->WorldToScreenPoint({0, 2, 0}));
    EXPECT_GT(p.r, 100);
    EXPECT_EQ(p.b, 0);
}

TEST_F(PlayerDraw, TextDrawsInsideItsRectAndSteadyFramesRenderNothingNew) {
    ASSERT_TRUE(m_text->Open(App::TextRenderer::FindFont()));
    engine::RectTransform* canvas = MakeCanvas();
    auto* text = MakeGraphic<engine::Text>(canvas, {40, 600}, {400, 80});
    text->SetText("Hello <sprite name=\"Coin\"> 1.5K");
    text->SetFontSize(36);
    text->SetColor({0, 0, 0, 1});
    Clear(255, 255, 255);
    DrawInterface();
    // Dark pixels inside the rect (SDL's y runs down: the rect spans rows 280..360).
    int dark = 0, darkOutside = 0, gold = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgba p = At(x, y);
            const bool inside = x >= 40 && x < 440 && y >= 280 && y < 360;
            // The conditional picks which of the two counters is incremented, so each dark pixel
            // is counted once, inside or outside.
            if (p.r < 100 && p.g < 100 && p.b < 100) (inside ? dark : darkOutside)++;
            if (inside && p.r > 180 && p.g > 110 && p.b < 80) ++gold;  // the coin icon
        }
    EXPECT_GT(dark, 200);
    EXPECT_EQ(darkOutside, 0);
    EXPECT_GT(gold, 50);
    // The count after the first draw is the baseline. The loop then draws the same text over
    // several ended frames, and the count must not move: unchanged text has to be reused across
    // EndFrame.
    const int64_t rendered = m_text->renderCount();
    EXPECT_GT(rendered, 0);
    for (int i = 0; i < 3; ++i) {
        DrawInterface();
        m_text->EndFrame();
    }
    EXPECT_EQ(m_text->renderCount(), rendered);
    // A new text is rendered once.
    text->SetText("Hello <sprite name=\"Coin\"> 1.6K");
    DrawInterface();
    EXPECT_GT(m_text->renderCount(), rendered);
    EXPECT_TRUE(m_renderer->SavePng(std::string(CITY_TEST_BINARY_DIR) + "/text.png"));
}

TEST_F(PlayerDraw, WrappedTextStaysInsideANarrowRect) {
    ASSERT_TRUE(m_text->Open(App::TextRenderer::FindFont()));
    engine::RectTransform* canvas = MakeCanvas();
    auto* text = MakeGraphic<engine::Text>(canvas, {100, 300}, {120, 300});
    text->SetText("several words that cannot fit on one line");
    text->SetFontSize(20);
    text->SetColor({0, 0, 0, 1});
    Clear(255, 255, 255);
    DrawInterface();
    int rowsWithInk = 0;
    bool outside = false;
    for (int y = 0; y < kHeight; ++y) {
        bool ink = false;
        for (int x = 0; x < kWidth; ++x) {
            const Rgba p = At(x, y);
            // The text is black on white, so a red channel below 128 is enough to tell ink from
            // background.
            if (p.r < 128) {
                ink = true;
                // The rect runs from x 100 to 220. Only the sides are checked here, not the top
                // and bottom.
                outside = outside || x < 100 || x >= 220;
            }
        }
        rowsWithInk += ink;
    }
    EXPECT_FALSE(outside);
    // 42 inked rows is more than twice the font size of 20, so text left on one line would not
    // reach it.
    EXPECT_GT(rowsWithInk, 3 * 14);  // several lines
}

TEST_F(PlayerDraw, ImagesUseTheirEffectiveColourAlphaAndFill) {
    engine::RectTransform* canvas = MakeCanvas();
    // Half-transparent red over white.
    auto* plain = MakeGraphic<engine::Image>(canvas, {0, 0}, {100, 100});
    plain->SetColor({1, 0, 0, 0.5f});
    // One fill setting with a point that must be painted and one that must stay clear. The points
    // lie well away from the fill's edge, so the exact comparison further down does not hit a
    // blended border pixel.
    struct FillCase {
        engine::Image::FillMethod method;
        int origin;
        float amount;
        engine::Vec2 filled, empty;  // points in the image's unit square, y up
    };
    using M = engine::Image::FillMethod;
    const FillCase cases[] = {
        {M::Horizontal, 0, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {M::Horizontal, 1, 0.5f, {0.75f, 0.5f}, {0.25f, 0.5f}},
        {M::Vertical, 0, 0.3f, {0.5f, 0.1f}, {0.5f, 0.6f}},
        {M::Radial360,
         2,
         0.25f,
         {0.75f, 0.75f},
         {0.25f, 0.75f}},                                       // from the top, clockwise: top-right quarter
        {M::Radial360, 0, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},  // from the bottom, clockwise: left half
        {M::Radial90, 0, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},
    };
    std::vector<engine::Image*> images;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Images are 60 wide and placed 70 apart, so neighbours never overlap. The six cases start
        // at x 120 to 470 and the last one ends at 530, inside the 540 wide screen.
        auto* image =
            MakeGraphic<engine::Image>(canvas, {static_cast<float>(120 + 70 * (i % 6)), 500}, {60, 60});
        image->SetColor({0, 0, 1, 1});
        image->SetType(engine::Image::Type::Filled);
        image->SetFillMethod(cases[i].method);
        image->SetFillOrigin(cases[i].origin);
        image->SetFillAmount(cases[i].amount);
        images.push_back(image);
    }
    Clear(255, 255, 255);
    DrawInterface();
    // Half of red over white leaves green and blue near 128. The tolerance of 2 allows for
    // rounding in the blend.
    ExpectNear(At(50, kHeight - 50), {255, 128, 128, 255}, 2, "half-transparent red on white");
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Adds the case index to any failure message from this round.
        SCOPED_TRACE(i);
        const float x0 = static_cast<float>(120 + 70 * (i % 6));
        // Maps a point of the unit square to the surface, with y flipped. For the first case
        // {0.25, 0.5} becomes x 135 and screen y 530, which is row 429.
        auto at = [&](engine::Vec2 uv) {
            return At(static_cast<int>(x0 + uv.x * 60), kHeight - 1 - static_cast<int>(500 + uv.y * 60));
        };
        ExpectNear(at(cases[i].filled), {0, 0, 255, 255}, 0, "filled part");
        ExpectNear(at(cases[i].empty), {255, 255, 255, 255}, 0, "empty part");
    }
}

TEST_F(PlayerDraw, ProceduralPolygonFillsItsRectWithItsBody) {
    engine::RectTransform* canvas = MakeCanvas();
    auto* polygon = MakeGraphic<Brisk::ProceduralPolygons::ProceduralPolygon>(canvas, {100, 100}, {200, 120});
    polygon->SetBodySettings(Brisk::ProceduralPolygons::BodySettings::Colored({0.2f, 0.6f, 0.3f, 1}));
    Clear(255, 255, 255);
    DrawInterface();
    // Row 800 is screen y 159, within the rect's 100 to 220. The body colour 0.2, 0.6, 0.3 becomes
    // 51, 153, 77.
    ExpectNear(At(200, kHeight - 160), {51, 153, 77, 255}, 2, "inside the body");
    ExpectNear(At(80, kHeight - 160), {255, 255, 255, 255}, 0, "left of the rect");
    // The mesh follows the rect when it grows.
    polygon->rectTransform()->SetSizeDelta({300, 120});
    Clear(255, 255, 255);
    DrawInterface();
    // x 380 lies beyond the old right edge at 300 but inside the new one at 400, so it is painted
    // only if the shape was rebuilt for the new size.
    ExpectNear(At(380, kHeight - 160), {51, 153, 77, 255}, 2, "inside the grown body");
}

TEST_F(PlayerDraw, SpriteSheetLoadsEveryIcon) {
    // A lower bound, so further icons can be added without touching the test; the names the test
    // relies on are looked up one by one below.
    EXPECT_GE(m_sprites->LoadAll(), 10);
    for (const char* name : {"Coin", "Radius", "Population", "PopulationWhite", "Star", "StarEmpty",
                             "CarFire", "CarPolice", "CarBuilder", "CarDelivery"}) {
        const App::SpriteSheet::Sprite* sprite = m_sprites->Find(name);
        // Stops the test here on a missing icon, since the next lines read through the pointer.
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_EQ(sprite->width, 64) << name;
        EXPECT_EQ(sprite->height, 64) << name;
    }
    // Starts capturing after the successful lookups, so the counts below cover just the failed
    // ones.
    engine::LogCapture log;
    EXPECT_EQ(m_sprites->Find("../secrets"), nullptr);
    EXPECT_EQ(m_sprites->Find("NoSuchIcon"), nullptr);
    // The repeat is deliberate: the second miss must again return null but add no second log line.
    EXPECT_EQ(m_sprites->Find("NoSuchIcon"), nullptr);
    EXPECT_EQ(log.Count("NoSuchIcon"), 1);  // reported once
    EXPECT_EQ(log.Count("../secrets"), 1);
}

TEST_F(PlayerDraw, ScreenshotIsAPngOfWhatWasDrawn) {
    Clear(10, 200, 30);
    const std::string path = std::string(CITY_TEST_BINARY_DIR) + "/screenshot-test.png";
    // Removes the file of an earlier run, which could otherwise pass for a fresh screenshot.
    std::filesystem::remove(path);
    ASSERT_TRUE(m_renderer->SavePng(path));
    std::ifstream in(path, std::ios::binary);
    // Zero-filled, so a file that is missing or too short fails the comparison instead of matching
    // leftover bytes.
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, kWidth);
    EXPECT_EQ(loaded->h, kHeight);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    // Picks the pixel at column 300 of row 500. Rows are stepped by pitch because SDL may pad
    // them, and RGBA32 keeps the bytes in the order red, green, blue, alpha on any platform.
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + rgba->pitch * 500 + 4 * 300;
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 200);
    EXPECT_EQ(p[2], 30);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    engine::LogCapture log;
    // A failed save has to return false and also name the path in the log.
    EXPECT_FALSE(m_renderer->SavePng("/nonexistent-dir/shot.png"));
    EXPECT_TRUE(log.Contains("/nonexistent-dir/shot.png"));
}

}  // namespace

namespace {

// Dashes finer than float precision at the line's coordinates once made the dash walk loop forever.
TEST_F(PlayerDraw, DashedLineFinerThanFloatPrecisionStillDraws) {
    // Around one million, neighbouring floats are 0.0625 apart. The closed triangle below is about
    // 4.83 units long, so 100000 dashes make steps of roughly 0.00005, and adding one to such a
    // coordinate leaves it unchanged. The camera is moved out there too, to keep the line in view.
    MakeCamera({1.0e6f, 0, 0}, {90, 0, 0}, 4);
    engine::GameObject* go = engine::GameObject::Create("Dashes");
    auto* line = go->AddComponent<engine::LineRenderer>();
    const std::vector<engine::Vec3> points{{1.0e6f, 0, -1}, {1.0e6f + 1, 0, 0}, {1.0e6f, 0, 1}};
    line->SetPositions(points);
    line->SetDashCount(100000);
    line->SetLoop(true);
    DrawWorld();  // a regression hangs here
    // Requires only that something was drawn, as the number of dashes that survive the rounding is
    // not fixed.
    EXPECT_GT(m_world.lastCounts().lineSegments, 0) << "some dashes are drawn";
}

}  // namespace

namespace {

// A floating text carries an outline, so white letters still read on a white ground.
TEST_F(PlayerDraw, AnOutlinedTextReadsOnAGroundOfItsOwnColour) {
    ASSERT_TRUE(m_text->Open(App::TextRenderer::FindFont()));
    engine::RectTransform* canvas = MakeCanvas();
    auto* text = MakeGraphic<engine::Text>(canvas, {40, 600}, {400, 80});
    text->SetText("+24 <sprite name=\"Coin\">");
    text->SetFontSize(48);
    text->SetColor({1, 1, 1, 1});
    // Clears before each draw, so a count never includes pixels from the call before. The outline
    // colour comes out near 13, 13, 26, well under the limit of 90, while white letters and the
    // gold coin stay above it.
    const auto darkPixels = [&] {
        Clear(255, 255, 255);
        DrawInterface();
        int dark = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgba p = At(x, y);
                if (p.r < 90 && p.g < 90 && p.b < 90) ++dark;
            }
        return dark;
    };
    EXPECT_EQ(darkPixels(), 0) << "white on white: nothing to see";
    text->SetOutline({0.05f, 0.05f, 0.1f, 1}, 3);
    EXPECT_GT(darkPixels(), 150) << "the outline draws the letters' edges";
    // Same width as before with alpha 0, so the width alone must not be enough to draw an outline.
    text->SetOutline({0.05f, 0.05f, 0.1f, 0}, 3);
    EXPECT_EQ(darkPixels(), 0) << "a clear outline draws nothing";
}

// A text outside any canvas floats over the world: drawn around its point's place on screen.
TEST_F(PlayerDraw, WorldTextIsDrawnAtItsPointOnScreen) {
    ASSERT_TRUE(m_text->Open(App::TextRenderer::FindFont()));
    engine::Camera* camera = MakeCamera({0, 0, 0}, {90, 0, 0}, 4);
    engine::GameObject* go = engine::GameObject::Create("Message");
    // Set off the point the camera looks at on both ground axes, so text placed at the middle of
    // the screen instead of at its own point would show up as misplaced.
    go->transform().SetPosition({1.5f, 0, 1.5f});
    auto* text = go->AddComponent<engine::Text>();
    text->SetText("+24");
    text->SetFontSize(120);
    text->SetColor({0, 0, 0, 1});
    Clear(255, 255, 255);
    DrawInterface();
    const engine::Vec3 p = camera->WorldToScreenPoint(go->transform().position());
    // The same flip from engine screen to surface rows as in AtScreen, kept as numbers for
    // measuring distances.
    const int cx = static_cast<int>(p.x), cy = kHeight - 1 - static_cast<int>(p.y);
    int darkNear = 0, darkFar = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgba c = At(x, y);
            // Light pixels are skipped; each dark one left counts as near if it is within 150
            // columns and 70 rows of the projected point, and as far otherwise. No dark pixel may
            // be far, so the whole text has to fit in that window.
            if (c.r > 100) continue;
            (std::abs(x - cx) < 150 && std::abs(y - cy) < 70 ? darkNear : darkFar)++;
        }
    EXPECT_GT(darkNear, 50);
    EXPECT_EQ(darkFar, 0);
}

}  // namespace
