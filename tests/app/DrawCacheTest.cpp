// What the desktop drawing keeps between frames: the ground layer as a picture until the camera or
// the ground changes, no SDL allocation for see-through plain colour, and shapes off screen skipped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "app/drawing/DrawList.h"
#include "app/player/InterfaceDrawer.h"
#include "app/player/Renderer.h"
#include "app/player/SpriteSheet.h"
#include "app/player/TextRenderer.h"
#include "app/player/WorldDrawer.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "engine/world/MeshShape.h"
#include "engine/world/RenderSettings.h"
#include "modules/procedural_polygons/ProceduralPolygon.h"
#include "tests/support/TestEngine.h"

namespace {

// The renderer, engine::Screen and the reference surface further down share this size, since
// frames are compared as whole pixel vectors and an unequal length alone would fail the
// comparison.
constexpr int kWidth = 270;
constexpr int kHeight = 480;

// SDL's own heap blocks, counted around its allocator.
std::atomic<long long> g_sdlAllocations{0};
// These hold SDL's own allocator functions. SDL_GetMemoryFunctions fills them before the counted
// wrappers are installed; the other way round, a wrapper would call a null pointer.
SDL_malloc_func g_malloc;
SDL_calloc_func g_calloc;
SDL_realloc_func g_realloc;
SDL_free_func g_free;
// The wrappers count a request and pass it on, so blocks taken before and after the swap come from
// the same heap and may be freed through either route.
void* CountedMalloc(size_t n) {
    ++g_sdlAllocations;
    return g_malloc(n);
}
void* CountedCalloc(size_t count, size_t n) {
    ++g_sdlAllocations;
    return g_calloc(count, n);
}
// A realloc counts even when the block could grow in place: the test asks for no requests at all,
// not just for no new blocks.
void* CountedRealloc(void* p, size_t n) {
    ++g_sdlAllocations;
    return g_realloc(p, n);
}
// Frees are passed on uncounted, because a kept picture being released is not an allocation.
void CountedFree(void* p) {
    g_free(p);
}

// The centre is an offset from the game object's position: a disc centred at height 0.02 on an
// object at (0.5, 0, 3.2) is later looked up at (0.5, 0.02, 3.2).
engine::MeshPrimitive Primitive(engine::PrimitiveKind kind, engine::Vec3 centre, engine::Vec3 size,
                                engine::Color color) {
    engine::MeshPrimitive p;
    p.kind = kind;
    p.center = centre;
    p.size = size;
    p.color = color;
    return p;
}

class DrawCacheTest : public ::testing::Test {
protected:
    // The dummy video driver has to be chosen before SDL_Init, so no display is needed.
    // RenderSettings is reset here and in TearDown because its state is static and would otherwise
    // carry over from one test to the next. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        engine::RenderSettings::Reset();
        m_engine = std::make_unique<testing_support::TestEngine>();
        engine::Screen::SetSize(kWidth, kHeight);
        m_renderer = App::Renderer::CreateOffscreen(kWidth, kHeight);
        ASSERT_NE(m_renderer, nullptr);
    }
    // The renderer goes first and SDL_Quit comes last, so SDL objects are released while SDL is
    // still up. This also runs after a failed SetUp, where resetting an empty pointer does
    // nothing.
    void TearDown() override {
        m_renderer.reset();
        m_engine.reset();
        engine::RenderSettings::Reset();
        SDL_Quit();
    }

    // Puts the camera 30 units back from the target along its own line of sight, so the target is
    // in the middle of the view. The angles must be set before the position, which is worked out
    // from forward(). The projection is orthographic, so the distance does not change how large
    // things look.
    engine::Camera* MakeCamera(engine::Vec3 target) {
        engine::GameObject* go = engine::GameObject::Create("Camera");
        auto* camera = go->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(6);
        camera->SetBackgroundColor({0.1f, 0.2f, 0.3f, 1});
        go->transform().SetEulerAngles({50, 45, 0});
        go->transform().SetPosition(target - go->transform().forward() * 30.0f);
        return camera;
    }
    engine::GameObject* MakeShape(const char* name, engine::Vec3 at, std::vector<engine::MeshPrimitive> p) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetPosition(at);
        go->AddComponent<engine::MeshShape>()->SetPrimitives(std::move(p));
        return go;
    }
    // The surface's pixels after a flush, as 0xRRGGBBAA.
    std::vector<uint32_t> Pixels(const App::Renderer& r) const {
        // Rows are read from the top and each from the left, so pixel (x, y) is at index y *
        // kWidth + x; (2, 1) is at 272. The surface overload uses the same order, which lets the
        // two results be compared directly.
        std::vector<uint32_t> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(r.PixelAt(x, y));
        return out;
    }
    // Reads single bytes in the order R, G, B, A, so the surface must be RGBA32 with four bytes a
    // pixel. Rows are stepped by pitch because SDL may pad them. Opaque red, bytes FF 00 00 FF,
    // becomes 0xFF0000FF.
    static std::vector<uint32_t> Pixels(const SDL_Surface& surface) {
        std::vector<uint32_t> out;
        for (int y = 0; y < surface.h; ++y)
            for (int x = 0; x < surface.w; ++x) {
                const auto* p = static_cast<const uint8_t*>(surface.pixels) + y * surface.pitch + x * 4;
                out.push_back((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]);
            }
        return out;
    }
    // Screen points count y from the bottom and PixelAt from the top, hence the flip: a point at y
    // 0.5 is cut to 0 and read from row 479. The point must be in view, as nothing here checks the
    // range.
    uint32_t AtWorld(const engine::Camera& camera, engine::Vec3 p) const {
        const engine::Vec3 s = camera.WorldToScreenPoint(p);
        return m_renderer->PixelAt(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    }

    std::unique_ptr<testing_support::TestEngine> m_engine;
    std::unique_ptr<App::Renderer> m_renderer;
};

TEST_F(DrawCacheTest, TheGroundPictureIsDrawnAgainOnlyWhenTheCameraOrTheGroundChanges) {
    engine::Camera* camera = MakeCamera({0, 0, 0});
    MakeShape("Lawn", {0, 0, 0},
              {Primitive(engine::PrimitiveKind::Quad, {0, 0, 0}, {100, 0, 100}, {0.3f, 0.7f, 0.3f, 1})});
    engine::GameObject* marker =
        MakeShape("Marker", {2, 0, 0},
                  {Primitive(engine::PrimitiveKind::Disc, {0, 0.02f, 0}, {2, 0, 2}, {1, 1, 0, 1})});
    engine::GameObject* box =
        MakeShape("Box", {-2, 0, 0},
                  {Primitive(engine::PrimitiveKind::Box, {0, 0.5f, 0}, {1, 1, 1}, {0.8f, 0.2f, 0.2f, 1})});
    m_engine->Frames(1);
    App::WorldDrawer drawer;
    drawer.Draw(m_renderer->sdl(), kWidth, kHeight);
    const std::vector<uint32_t> first = Pixels(*m_renderer);
    drawer.Draw(m_renderer->sdl(), kWidth, kHeight);
    // The first draw made the picture and the second reused it, so the count stays at one.
    EXPECT_EQ(drawer.groundRedraws(), 1);
    EXPECT_EQ(Pixels(*m_renderer), first) << "the kept picture gives the same frame";

    // Two plots lying at one height, overlapping: the later one enabled is painted over the other.
    engine::GameObject* plotA =
        MakeShape("PlotA", {0, 0, 3},
                  {Primitive(engine::PrimitiveKind::Quad, {0, 0.01f, 0}, {2, 0, 2}, {0.6f, 0.4f, 0.2f, 1})});
    MakeShape("PlotB", {0.8f, 0, 3.5f},
              {Primitive(engine::PrimitiveKind::Quad, {0, 0.01f, 0}, {2, 0, 2}, {0.2f, 0.4f, 0.9f, 1})});
    // Both plots arrive before this one engine frame, so they cost one redraw together.
    m_engine->Frames(1);
    drawer.Draw(m_renderer->sdl(), kWidth, kHeight);
    EXPECT_EQ(drawer.groundRedraws(), 2);
    EXPECT_EQ(drawer.groundPartialRedraws(), 1) << "the two plots came, the lawn stays";

    // The expected numbers are running totals since the drawer was made, not counts for one step,
    // so a step put in the middle shifts those after it. The difference is the number of full
    // redraws: 10 - 7 = 3 at the end, for the first frame, the plots trading places and the
    // camera's move.
    struct Step {
        const char* name;
        std::function<void()> change;
        int redraws;
        int partial;    // of them, painted only where the changed pieces lie
        int draws = 1;  // frames drawn after the change
    };
    engine::MeshShape* plotShape = plotA->GetComponent<engine::MeshShape>();
    const Step steps[] = {
        {"a standing box moves",
         [&] {
             // A standing box is not part of the ground picture, so both totals stay as they were;
             // the pixel comparison still shows that it is drawn at its new place.
             box->transform().SetPosition({-2, 0, 1});
         },
         2, 1},
        {"the marker goes", [&] { marker->SetActive(false); }, 3, 2},
        {"the marker comes back", [&] { marker->SetActive(true); }, 4, 3},
        {"a flag is put down on a plot",
         [&] {
             // The disc lies at 0.02, above the plots at 0.01, and its middle is inside both of
             // them. The final check of the test reads this very point.
             MakeShape("Flag", {0.5f, 0, 3.2f},
                       {Primitive(engine::PrimitiveKind::Disc, {0, 0.02f, 0}, {2, 0, 2}, {1, 0, 1, 1})});
         },
         5, 4},
        {"the plot under it changes colour",
         [&] {
             plotShape->SetPrimitiveColor(0, {0.9f, 0.9f, 0.1f, 1});
         },
         6, 5},
        // The plots trade places in the painting order: every pixel they share changes.
        {"a plot is painted over the other now",
         [&] {
             // Switched off and on with no frame between, the plot counts as the one enabled last
             // and is painted on top. This is expected as a full redraw: the first total rises to
             // 7 while the partial one stays at 5.
             plotA->SetActive(false);
             plotA->SetActive(true);
         },
         7, 5},
        // A moving piece leaves the picture once, and is painted over it while it moves.
        {"a plot starts moving",
         [&] {
             plotA->transform().SetPosition({-1.5f, 0, 4});
         },
         8, 6},
        {"it moves on",
         [&] {
             // The position is set once and three frames follow, too few for the plot to count as
             // resting, so neither total moves. The next step changes nothing and just draws
             // kSettleFrames more frames, within which the plot returns to the picture by one
             // partial redraw.
             plotA->transform().SetPosition({-2, 0, 4});
         },
         8, 6, 3},
        {"it comes to rest and goes back into the picture", [] {}, 9, 7,
         static_cast<int>(App::WorldMesh::kSettleFrames)},
        {"the camera moves",
         [&] { camera->transform().SetPosition(camera->transform().position() + engine::Vec3(1, 0, 0)); }, 10,
         7},
        {"nothing", [] {}, 10, 7},
    };
    // The steps share one scene and one drawer and build on each other, so their order cannot be
    // changed freely.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        for (int i = 0; i < step.draws; ++i) {
            m_engine->Frames(1);
            drawer.Draw(m_renderer->sdl(), kWidth, kHeight);
        }
        EXPECT_EQ(drawer.groundRedraws(), step.redraws);
        EXPECT_EQ(drawer.groundPartialRedraws(), step.partial);
        // The same frame drawn without any kept picture: a renderer not made by the player.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* plain = SDL_CreateSoftwareRenderer(surface);
        App::WorldDrawer direct;
        direct.Draw(plain, kWidth, kHeight);
        // SDL queues drawing commands; without the flush the surface could be read before they
        // were carried out.
        SDL_RenderFlush(plain);
        // Zero shows that the reference frame was painted without a kept picture. Otherwise the
        // comparison would set one cached frame against another.
        EXPECT_EQ(direct.groundRedraws(), 0);
        // Every pixel must match exactly, alpha included, with no tolerance: a partial redraw that
        // leaves a stale edge behind fails here.
        EXPECT_EQ(Pixels(*m_renderer), Pixels(*surface));
        // The renderer draws into the surface, so it is destroyed before the surface is freed.
        SDL_DestroyRenderer(plain);
        SDL_FreeSurface(surface);
    }
    // The flag lies over the plot it was put on.
    EXPECT_EQ(AtWorld(*camera, {0.5f, 0.02f, 3.2f}) >> 8, 0xFF00FFu);
}

TEST_F(DrawCacheTest, SeeThroughPlainColourCostsSdlNoAllocationAndBlendsAsBefore) {
    MakeCamera({0, 0, 0});
    MakeShape("Lawn", {0, 0, 0},
              {Primitive(engine::PrimitiveKind::Quad, {0, 0, 0}, {100, 0, 100}, {1, 1, 1, 1})});
    // A see-through box in the world and, over everything, a dimmer and a panel (its edge is a
    // see-through band).
    MakeShape("Glass", {0, 0, 0},
              {Primitive(engine::PrimitiveKind::Box, {0, 1, 0}, {2, 2, 2}, {0, 0, 1, 0.5f})});
    engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    auto* canvas = canvasObject->GetComponent<engine::RectTransform>();
    // With anchors and pivot at zero, "at" is the graphic's lower left corner measured from that
    // of the canvas. Graphics made later are painted over earlier ones.
    auto graphic = [&](engine::Vec2 at, engine::Vec2 size) {
        engine::GameObject* go = engine::GameObject::Create("Graphic");
        go->transform().SetParent(&canvas->transform(), false);
        engine::RectTransform& rt = engine::RectTransform::Require(*go);
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(at);
        return go;
    };
    graphic({0, 0}, {kWidth, kHeight})->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.5f});
    // A second big see-through rectangle of another colour over the top rows: both are blended
    // through kept pictures of their colours, every frame.
    graphic({0, 230}, {kWidth, 250})->AddComponent<engine::Image>()->SetColor({1, 0, 0, 0.5f});
    auto* panel =
        graphic({60, 100}, {150, 200})->AddComponent<Brisk::ProceduralPolygons::ProceduralPolygon>();
    panel->SetBodySettings(Brisk::ProceduralPolygons::BodySettings::Colored({1, 0.9f, 0.8f, 1}));
    m_engine->Frames(1);

    App::SpriteSheet sprites(m_renderer->sdl(), "");
    App::TextRenderer text(m_renderer->sdl(), &sprites);
    App::WorldDrawer world;
    App::InterfaceDrawer interface(sprites, text);
    // The world is drawn first so that the interface lies over it. The flush belongs inside: SDL
    // does its queued work there, and any allocation it makes must fall within the counted
    // stretch.
    auto draw = [&] {
        world.Draw(m_renderer->sdl(), kWidth, kHeight);
        interface.Draw(m_renderer->sdl(), kWidth, kHeight);
        SDL_RenderFlush(m_renderer->sdl());
    };
    draw();  // the first frame makes the kept textures
    SDL_GetMemoryFunctions(&g_malloc, &g_calloc, &g_realloc, &g_free);
    // From here until the functions are put back there must be no ASSERT, since leaving the test
    // early would keep the counting wrappers installed for the tests that follow.
    SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, CountedFree);
    g_sdlAllocations = 0;
    draw();
    draw();
    // The total is copied before the swap back, and checked after it, so a failing check cannot
    // leave the wrappers in place.
    const long long allocations = g_sdlAllocations;
    SDL_SetMemoryFunctions(g_malloc, g_calloc, g_realloc, g_free);
    EXPECT_EQ(allocations, 0);

    // Low on the screen: white lawn under the half-black dimmer; a corner: that under half red; the
    // panel's middle: its body, dimmed not.
    const uint32_t low = m_renderer->PixelAt(2, kHeight - 3);
    // White under half-transparent black gives 255 * 0.5 = 127.5, so 128 with a tolerance of 2 for
    // rounding in the blend.
    EXPECT_NEAR(static_cast<int>(low >> 24), 128, 2);
    EXPECT_NEAR(static_cast<int>((low >> 16) & 255), 128, 2);
    const uint32_t corner = m_renderer->PixelAt(2, 2);
    // Row 2 from the top is inside the red rectangle, which starts 230 above the bottom. Red is
    // blended over the dimmed 128: (128 + 255) / 2 is about 191, while green and blue fall to 128
    // / 2 = 64.
    EXPECT_NEAR(static_cast<int>(corner >> 24), 191, 2);
    EXPECT_NEAR(static_cast<int>((corner >> 16) & 255), 64, 2);
    EXPECT_NEAR(static_cast<int>((corner >> 8) & 255), 64, 2);
    // The panel spans 60 to 210 across and 100 to 300 upwards, so this is its middle. It was added
    // after the dimmer and covers it: green stays 0.9 * 255, about 230, instead of being halved.
    const uint32_t middle = m_renderer->PixelAt(135, kHeight - 200);
    EXPECT_EQ(middle >> 24, 255u);
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 255), 230, 2);
}

TEST_F(DrawCacheTest, AStrayTextureCoordinateElsewhereInTheListKeepsTheTexturedQuads) {
    // A red picture, and a list in which a plain triangle (its texture coordinates mean nothing)
    // carries coordinates far outside 0..1 before a textured quad.
    SDL_Texture* red =
        SDL_CreateTexture(m_renderer->sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 2, 2);
    const uint32_t texels[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};  // RGBA bytes: red
    SDL_UpdateTexture(red, nullptr, texels, 8);
    App::DrawList list;
    const auto vertex = [](float x, float y, float u, float v) {
        // The plain triangle is blue, so it cannot be mistaken for the red picture or the white
        // background.
        return App::DrawVertex{x, y, 0, 0, 255, 255, u, v};
    };
    list.SetState(nullptr, true);
    const int plain[3] = {0, 1, 2};
    list.vertices = {vertex(0, 0, 5, -3), vertex(50, 0, 9, 9), vertex(0, 50, -7, 2)};
    list.AddIndices(plain, 3, 0);
    list.SetState(red, true);
    // The quad's vertices are white, which leaves the picture's colour unchanged when the two are
    // multiplied.
    for (const auto& [x, y, u, v] :
         {std::array<float, 4>{100, 100, 0, 0}, {200, 100, 1, 0}, {200, 200, 1, 1}, {100, 200, 0, 1}})
        list.vertices.push_back({x, y, 255, 255, 255, 255, u, v});
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    // The last argument is the base of the indices: three vertices are already in the list, so the
    // quad's 0 to 3 mean 3 to 6.
    list.AddIndices(quad, 6, 3);
    // The background is white, as are the quad's vertices, so a quad that is missing or drawn
    // without its picture reads as white and fails the check for red.
    SDL_SetRenderDrawColor(m_renderer->sdl(), 255, 255, 255, 255);
    SDL_RenderClear(m_renderer->sdl());
    App::Renderer::Submit(m_renderer->sdl(), list);
    EXPECT_EQ(m_renderer->PixelAt(150, 150) >> 8, 0xFF0000u) << "the quad's picture";
    EXPECT_EQ(m_renderer->PixelAt(10, 10) >> 8, 0x0000FFu) << "the plain triangle";
    SDL_DestroyTexture(red);
}

TEST_F(DrawCacheTest, ShapesWhoseBoundsAreOffScreenAreSkippedWhole) {
    engine::Camera* camera = MakeCamera({0, 0, 0});
    for (int i = 0; i < 10; ++i)
        MakeShape("Far", {200.0f + 10.0f * static_cast<float>(i), 0, 0},
                  {Primitive(engine::PrimitiveKind::Box, {0, 0.5f, 0}, {1, 1, 1}, {1, 0, 0, 1})});
    // A long wall whose middle is far off screen but whose end reaches into view.
    MakeShape("Wall", {0, 0, 0},
              {Primitive(engine::PrimitiveKind::Box, {40, 0.5f, 0}, {80, 1, 1}, {0, 1, 0, 1})});
    m_engine->Frames(1);
    App::WorldDrawer drawer;
    drawer.Draw(m_renderer->sdl(), kWidth, kHeight);
    EXPECT_EQ(drawer.lastCounts().culledShapes, 10);
    // The one primitive left is the wall. It runs from x 0 to x 80 about a centre at 40, so a test
    // of its centre alone would drop it, while its bounds reach into view.
    EXPECT_EQ(drawer.lastCounts().primitives, 1);
    EXPECT_EQ(AtWorld(*camera, {0.5f, 1.0f, 0}) >> 8, 0x00FF00u) << "the wall's end is drawn";
}

}  // namespace
