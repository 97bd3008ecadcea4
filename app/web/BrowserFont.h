#pragma once
// The browser's font: the DejaVuSans packaged with the build, rasterised with stb_truetype. Runs are
// rendered once into white WebGL textures keyed by text and pixel size (tinted when drawn) and freed
// when unused for a while, as on the desktop.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/drawing/TextFont.h"

namespace App {

class GlRenderer;

class BrowserFont : public TextFont {
public:
    static constexpr int64_t kEvictAfterFrames = 300;

    explicit BrowserFont(GlRenderer& renderer);
    ~BrowserFont() override;
    BrowserFont(const BrowserFont&) = delete;
    BrowserFont& operator=(const BrowserFont&) = delete;

    // False (with a log line) when the file is missing or is not a font; texts are then not drawn.
    bool Open(const std::string& path);
    bool isOpen() const override { return m_info != nullptr; }

    bool Metrics(int pixelSize, float& ascent, float& lineSkip) override;
    float Measure(const std::string& text, int pixelSize) override;
    const DrawImage* RenderRun(const std::string& text, int pixelSize) override;
    // Ends a frame: frees runs not drawn for a while.
    void EndFrame();
    int64_t renderCount() const { return m_renders; }

private:
    struct Run {
        DrawImage image;
        int64_t lastUsed = 0;
    };
    struct Info;

    float Scale(int pixelSize) const;
    void Decode(const std::string& text);

    GlRenderer& m_renderer;
    std::vector<unsigned char> m_file;
    std::unique_ptr<Info> m_info;
    std::unordered_map<std::string, Run> m_runs;
    std::vector<uint32_t> m_codepoints;  // scratch
    std::vector<uint8_t> m_pixels;       // scratch
    std::string m_key;                   // scratch
    int64_t m_frame = 0;
    int64_t m_renders = 0;
};

}  // namespace App
