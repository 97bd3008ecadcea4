#pragma once
// Lives on the persistent object "PauseListener": raises OnPaused each time the application goes
// into the background, so the storage can write everything while it still may.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace Game {

class PauseListener final : public engine::Component {
public:
    using Handler = std::function<void()>;

    // Returns an id for RemoveOnPaused.
    int AddOnPaused(Handler handler);
    void RemoveOnPaused(int id);

protected:
    void OnApplicationPause(bool paused) override;

private:
    std::vector<std::pair<int, Handler>> m_onPaused;
    int m_nextId = 1;
};

}  // namespace Game
