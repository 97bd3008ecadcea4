/*
 * Adds up frames and unscaled time into windows and stores the figures of each window when it
 * ends. Update counts whether or not the overlay is visible, but reads memory and writes the text
 * only while it is shown. SetShown fills the text from the last finished window, so the overlay
 * does not open empty.
 */
#include "engine/debug/FrameRateMonitor.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LiveList.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

#if defined(__linux__)
#include <unistd.h>
#endif

namespace engine {

namespace {

// Built on first use, so it exists by the time the first Awake adds to it.
LiveList<FrameRateMonitor>& Monitors() {
    static LiveList<FrameRateMonitor> list;
    return list;
}

}  // namespace

FrameRateMonitor* FrameRateMonitor::current() {
    const auto& items = Monitors().items();
    return items.empty() ? nullptr : items.front();
}

void FrameRateMonitor::Reflect(TypeBuilder<FrameRateMonitor>& t) {
    t.Field("m_overlay", &FrameRateMonitor::m_overlay)
        .Field("m_text", &FrameRateMonitor::m_text)
        .Field("m_windowSeconds", &FrameRateMonitor::m_windowSeconds)
        .Field("m_shownAtStart", &FrameRateMonitor::m_shownAtStart)
        .Method("Toggle", &FrameRateMonitor::Toggle);
}

void FrameRateMonitor::Awake() {
    Monitors().Add(this);
    // A window of zero or less would end on every frame. At 60 frames per second the lower bound
    // still averages about three frames.
    m_windowSeconds = std::clamp(m_windowSeconds, 0.05f, 10.0f);
    SetShown(m_shownAtStart);
}

void FrameRateMonitor::OnDestroy() {
    Monitors().Remove(this);
}

bool FrameRateMonitor::isShown() const {
    const GameObject* overlay = m_overlay.Get();
    return overlay && overlay->activeSelf();
}

void FrameRateMonitor::SetShown(bool shown) {
    GameObject* overlay = m_overlay.Get();
    if (!overlay) return;
    overlay->SetActive(shown);
    if (!shown) return;
    // Shown at once with the last figures; the next window brings fresh ones.
    m_residentBytes = ReadResidentBytes();
    if (Text* text = m_text.Get())
        text->SetText(Describe(m_framesPerSecond, m_slowestMilliseconds, m_residentBytes));
}

int64_t FrameRateMonitor::ReadResidentBytes() {
#if defined(__linux__)
    // statm: total and resident size in pages.
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return -1;
    long total = 0, resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &total, &resident);
    std::fclose(file);
    const long page = sysconf(_SC_PAGESIZE);
    // Both numbers must have been read. 2560 resident pages of 4096 bytes give 10485760 bytes,
    // which Describe prints as 10.0 MB.
    if (read != 2 || resident < 0 || page <= 0) return -1;
    return static_cast<int64_t>(resident) * page;
#else
    return -1;
#endif
}

std::string FrameRateMonitor::Describe(float framesPerSecond, float slowestMilliseconds,
                                       int64_t residentBytes) {
    const std::string memory =
        residentBytes < 0 ? std::string("n/a")
                          : fmt::format("{:.1f} MB", static_cast<double>(residentBytes) / (1024.0 * 1024.0));
    return fmt::format("FPS {:.1f}  slowest {:.1f} ms\nMemory {}", framesPerSecond, slowestMilliseconds,
                       memory);
}

void FrameRateMonitor::Update() {
    if (!Engine::Exists()) return;
    // Real frame time: a slowed game (time scale) still draws at its true rate.
    const float dt = Engine::Get().unscaledDeltaTime();
    ++m_frames;
    m_elapsed += dt;
    m_slowest = std::max(m_slowest, dt);
    // The frame that crosses the limit still belongs to the window, and the rate uses the time
    // really elapsed: with a 0.5 s window, frames of 0.2 s close it after three, giving 3 / 0.6 =
    // 5 FPS.
    if (m_elapsed < m_windowSeconds) return;
    m_framesPerSecond = m_elapsed > 0 ? static_cast<float>(m_frames) / m_elapsed : 0.0f;
    m_slowestMilliseconds = m_slowest * 1000.0f;
    m_frames = 0;
    m_elapsed = 0;
    m_slowest = 0;
    // The window's figures are already stored, so framesPerSecond() stays current while hidden;
    // residentBytes() keeps its last reading.
    if (!isShown()) return;
    // Memory is read only for the overlay: a file read twice a second.
    m_residentBytes = ReadResidentBytes();
    if (Text* text = m_text.Get())
        text->SetText(Describe(m_framesPerSecond, m_slowestMilliseconds, m_residentBytes));
}

}  // namespace engine
