/*
 * Follows the current skin and serves requests to change it. Awake checks the list length,
 * OnEnable subscribes and applies the current index, and each OnSkinSwitch event then applies its
 * own. A key press in Update sets a flag shared by all appliers; the first LateUpdate to see it
 * toggles the index, stores it and posts the event the appliers listen for. Without storage a
 * static index takes the place of the saved one.
 */
#include "game/city/SkinApplier.h"

#include <fmt/format.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/Services.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/IStorage.h"

namespace Game {
namespace {

// Switches made while no storage is registered live here for the session.
int s_unsavedSkinIndex = -1;
// The last bad saved index reported, so a scene full of appliers logs it once.
std::optional<int> s_reportedBadIndex;

}  // namespace

SkinApplierBase::SkinApplierBase() = default;
SkinApplierBase::~SkinApplierBase() = default;

std::string_view SkinApplierBase::ownerName() const {
    return gameObject().name();
}

int SkinApplierBase::CurrentSkinIndex() {
    IStorage* storage = Services::Get<IStorage>();
    const int saved = storage != nullptr ? storage->GetRef<PlayerProgress>().skinIndex : s_unsavedSkinIndex;
    if (saved >= -1 && saved < TotalSkinsCount) {
        // A good value forgets the last report, so the same bad index is logged again if it comes
        // back later.
        s_reportedBadIndex.reset();
        return saved;
    }
    // An empty optional differs from every int, so the first bad value is logged too.
    if (saved != s_reportedBadIndex) {
        s_reportedBadIndex = saved;
        engine::Log::Error(fmt::format("[Skin] Saved skin index {} is out of range; skin 0 is shown", saved));
    }
    return 0;
}

int SkinApplierBase::NextSkinIndex(int skinIndex) {
    // From the skin on screen, so a toggle always changes the look (-1 shows skin 0, so it gives 1).
    const int shown = skinIndex >= 0 && skinIndex < TotalSkinsCount ? skinIndex : 0;
    // An index of 1 gives (1 + 1) % 2 = 0; an out-of-range 7 counts as 0 and gives 1.
    return (shown + 1) % TotalSkinsCount;
}

void SkinApplierBase::Awake() {
    const int count = SkinCount();
    // An empty list gets no warning: ApplySkinIndex does nothing for it, so no skin 0 would be
    // shown.
    if (count > 0 && count < TotalSkinsCount)
        engine::Log::Warning(fmt::format("[Skin] '{}' has {} of {} skins; the missing ones show skin 0",
                                         ownerName(), count, TotalSkinsCount));
}

void SkinApplierBase::OnEnable() {
    if (IEventBus* bus = Services::Get<IEventBus>()) {
        m_subscription =
            bus->Subscribe<OnSkinSwitch>([this](const OnSkinSwitch& e) { ApplySkinIndex(e.skinIndex); });
    } else {
        engine::Log::Error(fmt::format(
            "[Skin] '{}': no event bus is registered; it will not follow skin switches", ownerName()));
    }
    // Applied even without a bus, so an applier enabled after a switch catches up from the current
    // index.
    ApplySkinIndex(CurrentSkinIndex());
}

void SkinApplierBase::OnDisable() {
    // The handler captures this, so it must be unsubscribed before the applier is gone.
    if (m_subscription) m_subscription->Unsubscribe();
    m_subscription.reset();
}

void SkinApplierBase::Update() {
    if (engine::Engine::Get().input().GetKeyDown(engine::KeyCode::V)) OnSkinSwitch::shouldSwitchSkin = true;
}

void SkinApplierBase::LateUpdate() {
    if (!OnSkinSwitch::shouldSwitchSkin) return;
    // Cleared before anything can throw, so a failing handler cannot make the skin toggle every frame.
    OnSkinSwitch::shouldSwitchSkin = false;
    SwitchSkin();
}

void SkinApplierBase::SwitchSkin() {
    int next = 0;
    if (IStorage* storage = Services::Get<IStorage>()) {
        PlayerProgress& progress = storage->GetRef<PlayerProgress>();
        next = NextSkinIndex(progress.skinIndex);
        progress.skinIndex = next;
        if (!storage->Commit<PlayerProgress>())
            engine::Log::Error(fmt::format("[Skin] Skin {} could not be saved; it is shown for now", next));
    } else {
        next = NextSkinIndex(s_unsavedSkinIndex);
        s_unsavedSkinIndex = next;
        engine::Log::Error(fmt::format("[Skin] No storage is registered; skin {} is not saved", next));
    }
    // The index has already changed by now, so without a bus an applier still picks it up when it
    // is next enabled.
    IEventBus* bus = Services::Get<IEventBus>();
    if (bus == nullptr) {
        engine::Log::Error(
            fmt::format("[Skin] No event bus is registered; the switch to skin {} is not shown", next));
        return;
    }
    bus->Post(OnSkinSwitch{next});
}

}  // namespace Game
