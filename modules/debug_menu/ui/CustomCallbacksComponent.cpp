#include "modules/debug_menu/ui/CustomCallbacksComponent.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace UDM::UI {

namespace {

// One failing hook is logged once and then left quiet, so a broken widget cannot flood the log.
void Run(const std::function<void()>& hook, bool& failed, const char* which) {
    if (!hook || failed) return;
    try {
        hook();
    } catch (...) {
        failed = true;
        engine::Log::Exception(fmt::format("[DebugMenu] A widget's {} hook failed and is switched off: {}",
                                           which, engine::DescribeException(std::current_exception())));
    }
}

}  // namespace

void CustomCallbacksComponent::Reflect(engine::TypeBuilder<CustomCallbacksComponent>& /*t*/) {}

void CustomCallbacksComponent::Start() {
    bool failed = false;
    Run(OnStart, failed, "start");
}

void CustomCallbacksComponent::Update() {
    Run(OnUpdate, m_updateFailed, "update");
}

}  // namespace UDM::UI
