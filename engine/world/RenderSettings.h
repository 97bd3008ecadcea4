#pragma once
// Scene-wide look: ambient light, fog and the colour behind everything when no camera clears it.
// One set per process; Reset puts the defaults back (tests, and the front-end between runs).
#include "engine/core/Math.h"

namespace engine {

class RenderSettings {
public:
    static const Color& ambientLight();
    static void SetAmbientLight(const Color& color);

    static bool fog();
    static void SetFog(bool on);
    static const Color& fogColor();
    static void SetFogColor(const Color& color);
    // Fog starts and ends at these distances from the camera; a bad pair is refused with a log line.
    static float fogStartDistance();
    static float fogEndDistance();
    static void SetFogDistances(float start, float end);

    // Used by the front-end when there is no main camera.
    static const Color& backgroundColor();
    static void SetBackgroundColor(const Color& color);

    static void Reset();
};

}  // namespace engine
