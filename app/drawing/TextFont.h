#pragma once
// A font as the shared text layout needs it: metrics at a pixel size, and runs of text rendered
// white (to be tinted when drawn) into images the front-end caches. SDL_ttf on the desktop,
// stb_truetype in the browser, both with DejaVuSans.
#include <string>

#include "app/drawing/DrawList.h"

namespace App {

class TextFont {
public:
    virtual ~TextFont() = default;

    virtual bool isOpen() const = 0;
    // Ascent and distance between lines in pixels; false when the size cannot be had.
    virtual bool Metrics(int pixelSize, float& ascent, float& lineSkip) = 0;
    // Advance width of the text in pixels.
    virtual float Measure(const std::string& text, int pixelSize) = 0;
    // The run rendered white, kept until the font evicts it; null when it cannot be rendered.
    virtual const DrawImage* RenderRun(const std::string& text, int pixelSize) = 0;
};

}  // namespace App
