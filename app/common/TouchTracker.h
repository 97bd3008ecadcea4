#pragma once
// Turns pointer downs, moves and ups (which arrive at any time between frames) into the touches of
// one frame with their phases. A finger that goes down and up between two frames is still seen:
// Began in one frame, Ended in the next.
#include <vector>

#include "engine/platform/Input.h"

namespace App {

class TouchTracker {
public:
    void Down(int fingerId, engine::Vec2 position);
    // Ignored for a finger that is not down.
    void Move(int fingerId, engine::Vec2 position);
    void Up(int fingerId, engine::Vec2 position);
    // Every finger ends where it is (focus lost, window closed).
    void UpAll();

    // Appends the touches of the coming frame to out and advances the phases.
    void Emit(std::vector<engine::Touch>& out);
    bool IsDown(int fingerId) const;
    bool empty() const { return m_fingers.empty(); }

private:
    struct Finger {
        int id = 0;
        engine::Vec2 position{0};
        engine::Vec2 lastEmitted{0};
        bool emitted = false;  // Began has been reported
        bool up = false;
        bool done = false;  // Ended was reported
    };
    Finger* Current(int fingerId);
    std::vector<Finger> m_fingers;  // a re-pressed finger waits behind its pending Ended
    std::vector<int> m_emittedIds;  // scratch for one Emit
};

}  // namespace App
