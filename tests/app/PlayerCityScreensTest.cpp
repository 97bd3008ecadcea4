// What a player sees of the shipped city, checked on offscreen screenshots by pixel regions.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/player/PlayerApp.h"
#include "app/player/PlayerOptions.h"
#include "tests/support/TestEngine.h"

namespace {

struct Rgb {
    int r, g, b;
};

class Screenshot {
public:
    explicit Screenshot(const std::filesystem::path& path) {
        SDL_Surface* loaded = IMG_Load(path.string().c_str());
        if (loaded) {
            m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Screenshot() {
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    bool ok() const { return m_surface != nullptr; }
    // Pixel from the top-left, as the image shows it.
    Rgb At(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels in the rectangle within `tolerance` of a colour in every channel.
    int Near(Rgb colour, int tolerance, int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = At(x, y);
                if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
                    std::abs(c.b - colour.b) <= tolerance)
                    ++count;
            }
        return count;
    }
    // Pixels of the rectangle that differ from another shot of the same size.
    int DifferentFrom(const Screenshot& other, int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb a = At(x, y), b = other.At(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) ++count;
            }
        return count;
    }
    // Pixels in the rectangle that are near white (text on the HUD's dark panels).
    int BrightIn(int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = At(x, y);
                if (c.r > 200 && c.g > 200 && c.b > 200) ++count;
            }
        return count;
    }

private:
    SDL_Surface* m_surface = nullptr;
};

class PlayerCityScreens : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        m_dir = testing_support::MakeTempDir("screens");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // One offscreen session of the gameplay scene from a fresh save, driven by a script.
    int Play(const std::string& script, std::vector<App::Screenshot> shots, int frames) {
        std::ofstream(m_dir / "script.txt") << script;
        App::PlayerOptions options;
        options.offscreen = true;
        options.mute = true;
        options.dataDir = (m_dir / "data").string();
        options.seed = 5;
        options.consent = "accept";  // the city itself, not a first start's consent popups
        options.script = (m_dir / "script.txt").string();
        options.frames = frames;
        options.screenshots = std::move(shots);
        App::PlayerApp app(options);
        return app.Run();
    }
    std::string Shot(const char* name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
};

// The shipped camera shows slot A1 here on a 540x960 screen (an open slot of a fresh city).
constexpr const char* kTapFirstSlot = "wait 1\ntap 402 410\nwait 1.5\n";

TEST_F(PlayerCityScreens, HudShowsMoneyAndATapOnAnEmptySlotOpensThePanel) {
    ASSERT_EQ(Play(kTapFirstSlot, {{50, Shot("before.png")}, {150, Shot("popup.png")}}, 150), 0);
    Screenshot before(Shot("before.png")), popup(Shot("popup.png"));
    ASSERT_TRUE(before.ok() && popup.ok());
    EXPECT_GT(before.BrightIn(40, 20, 230, 60), 40) << "the money text is drawn in the HUD's top-left panel";
    // The create popup's panel is a light cream polygon in the middle of the screen.
    const Rgb panel = popup.At(270, 720);
    EXPECT_GT(panel.r, 230);
    EXPECT_GT(panel.g, 225);
    EXPECT_GT(panel.b, 200);
    const Rgb grass = before.At(270, 720);
    EXPECT_LT(grass.b, 150) << "before the tap the same spot is the city";
}

TEST_F(PlayerCityScreens, TheTwoSkinsDifferInSkyAndGround) {
    ASSERT_EQ(Play("wait 1\nkey V\nwait 1\n", {{50, Shot("first.png")}, {110, Shot("second.png")}}, 110), 0);
    Screenshot first(Shot("first.png")), second(Shot("second.png"));
    ASSERT_TRUE(first.ok() && second.ok());
    const Rgb groundA = first.At(270, 600), groundB = second.At(270, 600);
    const Rgb seaA = first.At(520, 940), seaB = second.At(520, 940);
    EXPECT_GT(
        std::abs(groundA.r - groundB.r) + std::abs(groundA.g - groundB.g) + std::abs(groundA.b - groundB.b),
        30);
    EXPECT_GT(std::abs(seaA.r - seaB.r) + std::abs(seaA.g - seaB.g) + std::abs(seaA.b - seaB.b), 60);
}

TEST_F(PlayerCityScreens, AFreshCityShowsItsFirstStreetsAndCarsDrivingThem) {
    ASSERT_EQ(Play("wait 4\n", {{120, Shot("a.png")}, {150, Shot("b.png")}}, 150), 0);
    Screenshot a(Shot("a.png")), b(Shot("b.png"));
    ASSERT_TRUE(a.ok() && b.ok());
    // The dirt tracks built from the start, in their own colour (lines are drawn unlit).
    EXPECT_GT(a.Near({0xC9, 0xA6, 0x6B}, 6, 0, 120, 540, 960), 2000) << "the first streets are drawn";
    // Below the HUD nothing but the cars moves in a fresh city.
    EXPECT_GT(a.DifferentFrom(b, 0, 120, 540, 960), 200) << "cars drive between the two shots";
}

}  // namespace
