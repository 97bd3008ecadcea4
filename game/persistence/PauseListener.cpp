#include "game/persistence/PauseListener.h"

#include <exception>
#include <string>

#include "engine/platform/Log.h"

namespace Game {

int PauseListener::AddOnPaused(Handler handler) {
    int id = m_nextId++;
    m_onPaused.emplace_back(id, std::move(handler));
    return id;
}

void PauseListener::RemoveOnPaused(int id) {
    std::erase_if(m_onPaused, [id](const auto& entry) { return entry.first == id; });
}

void PauseListener::OnApplicationPause(bool paused) {
    if (!paused) return;
    // A copy, so a handler may remove itself.
    auto handlers = m_onPaused;
    for (const auto& [id, handler] : handlers) {
        if (!handler) continue;
        // A failed save must not take the application down on its way to the background.
        try {
            handler();
        } catch (const std::exception& error) {
            engine::Log::Exception(std::string("Saving on pause failed: ") + error.what());
        }
    }
}

}  // namespace Game
