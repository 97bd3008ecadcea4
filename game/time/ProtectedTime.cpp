#include "game/time/ProtectedTime.h"

#include "engine/core/Engine.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/Services.h"

namespace Game {

engine::Routine ProtectedTime::RunNextFrame(std::function<void()> action) {
    co_await engine::EndOfFrame{};
    if (action) action();
}

UtcTime ProtectedTime::DeviceUtcNow() {
    return UtcTime(TimeSpan(engine::Engine::Get().clock().UtcMilliseconds()));
}

void ProtectedTime::PostChanged() {
    if (IEventBus* bus = Services::Get<IEventBus>()) bus->Post(OnProtectedTimeChanged{this});
}

void ProtectedTime::PostChangedAtEndOfFrame() {
    // The routine is owned by this clock, so it never outlives it.
    StartRoutine(RunNextFrame([this] { PostChanged(); }));
}

}  // namespace Game
