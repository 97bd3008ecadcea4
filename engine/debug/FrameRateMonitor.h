#pragma once
// The frame-rate and memory overlay of development builds: frames per second and the slowest
// frame over the last half second of real time, and the memory the process holds.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;
class GameObject;
class Text;

class FrameRateMonitor final : public Component {
public:
    // The first live monitor, or null.
    static FrameRateMonitor* current();

    bool isShown() const;
    void SetShown(bool shown);
    void Toggle() { SetShown(!isShown()); }

    // Figures of the last finished window (0 before the first one).
    float framesPerSecond() const { return m_framesPerSecond; }
    float slowestFrameMilliseconds() const { return m_slowestMilliseconds; }
    // Resident memory of the process in bytes; -1 where the platform does not tell.
    int64_t residentBytes() const { return m_residentBytes; }
    static int64_t ReadResidentBytes();
    // The overlay's text for the figures.
    static std::string Describe(float framesPerSecond, float slowestMilliseconds, int64_t residentBytes);

    static void Reflect(TypeBuilder<FrameRateMonitor>& t);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Ref<GameObject> m_overlay;
    Ref<Text> m_text;
    float m_windowSeconds = 0.5f;
    bool m_shownAtStart = false;

    int m_frames = 0;
    float m_elapsed = 0;
    float m_slowest = 0;
    float m_framesPerSecond = 0;
    float m_slowestMilliseconds = 0;
    int64_t m_residentBytes = -1;
};

}  // namespace engine
