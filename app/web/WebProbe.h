#pragma once
// What the browser test and the bench read from the running game, through functions the page can
// call (Module.ccall): the state dump, where a finger would tap an open slot or a popup's buy
// button (in CSS pixels of the canvas), and the frame timings.
#include <string>
#include <vector>

namespace App {

class WebProbe {
public:
    // Canvas CSS pixels per drawing-buffer pixel, to answer in the page's units.
    static void SetPixelRatio(double ratio);
    static void RecordFrame(double simulationMs, double drawMs);

    static std::string State();
    // {"id", "x", "y"} of the first open slot without a building; {} when there is none.
    static std::string OpenSlotPoint();
    // {"price", "x", "y"} of the create popup's cheapest buy button that can be pressed; {} otherwise.
    static std::string BuyPoint();
    // {"frames", "simulationMs", "drawMs"}: medians over the frames since the last call.
    static std::string TakeTimings();

private:
    static double s_pixelRatio;
    static std::vector<double> s_simulation;
    static std::vector<double> s_drawing;
};

}  // namespace App
