/*
 * Replaces the installed clock. CreateHost removes the old one's object and makes a persistent
 * host, to which SetNewProtectedTime adds the new clock before passing it to Register.
 */
#include "game/time/ProtectedTimeHelpers.h"

#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/Services.h"
#include "game/time/NotProtectedTime.h"

namespace Game {

engine::GameObject* ProtectedTimeHelpers::CreateHost(const char* name) {
    // Destroying the object also stops the old clock's routines and its running request.
    if (ProtectedTime* installed = Services::Get<ProtectedTime>())
        engine::Object::Destroy(&installed->gameObject());
    engine::GameObject* host = engine::GameObject::Create(name);
    engine::GameObject::DontDestroyOnLoad(host);
    return host;
}

void ProtectedTimeHelpers::Register(ProtectedTime* clock) {
    Services::Set<ProtectedTime>(clock);
}

ProtectedTime* ProtectedTimeHelpers::Disable() {
    NotProtectedTime* clock = SetNewProtectedTime<NotProtectedTime>();
    // Posted after registration, so a listener that looks up ProtectedTime already finds the new
    // clock.
    if (IEventBus* bus = Services::Get<IEventBus>()) bus->Post(OnProtectedTimeChanged{clock});
    return clock;
}

}  // namespace Game
