#pragma once
// Turns application pauses into session events. Constructing one makes sure the persistent
// "SessionTracker" object exists.
#include "engine/core/Object.h"

namespace Game {

class SessionTrackerHelper;

class SessionTracker {
public:
    SessionTracker();
    SessionTrackerHelper* helper() const;

private:
    static engine::Ref<SessionTrackerHelper> m_helper;
};

}  // namespace Game
