#pragma once
// How a storage reaches the application around it, so it can run without an engine in tests.
#include <functional>

namespace Game {

using PauseHandler = std::function<void()>;
// Undoes a connection; empty when there is nothing to undo.
using PauseDetach = std::function<void()>;
// Connects a handler to the application's pause; empty when saving on pause is not wanted.
using PauseHook = std::function<PauseDetach(PauseHandler)>;

}  // namespace Game
