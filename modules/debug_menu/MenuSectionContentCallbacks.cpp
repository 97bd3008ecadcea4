/*
 * Forwards a section's show, frame and hide events to its page, with each call wrapped so that an
 * exception is logged and goes no further. The page is picked up when the section shows and held
 * until it hides, so the closing calls reach the page that got the opening ones.
 */
#include "modules/debug_menu/MenuSectionContentCallbacks.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "modules/debug_menu/ADebugMenu.h"

namespace UDM {

namespace {

template <class F>
bool Guarded(ADebugMenu& page, const char* what, F&& call) {
    try {
        call();
        return true;
    } catch (...) {
        // Name() is page code too and may throw, in which case the log line keeps the "?".
        std::string name = "?";
        try {
            name = page.Name();
        } catch (...) {
        }
        engine::Log::Exception(fmt::format("[DebugMenu] Page '{}': {} failed: {}", name, what,
                                           engine::DescribeException(std::current_exception())));
        return false;
    }
}

}  // namespace

void MenuSectionContentCallbacks::Reflect(engine::TypeBuilder<MenuSectionContentCallbacks>& /*t*/) {}

void MenuSectionContentCallbacks::OnEnable() {
    ADebugMenu* page = debugMenu;
    if (!page) return;
    // Set before the calls, so a page whose OnEnable throws still gets its hiding calls, even if
    // debugMenu changes meanwhile.
    m_enabledPage = page;
    Guarded(*page, "OnEnable", [&] { page->OnEnable(); });
    Guarded(*page, "OnEnabledChanged", [&] { page->OnEnabledChanged(true); });
}

void MenuSectionContentCallbacks::Update() {
    if (!m_enabledPage || m_updateFailed) return;
    // A page whose Update throws is told once in the log and then left alone.
    if (!Guarded(*m_enabledPage, "Update", [&] { m_enabledPage->Update(); })) m_updateFailed = true;
}

void MenuSectionContentCallbacks::OnDisable() {
    ADebugMenu* page = m_enabledPage;
    m_enabledPage = nullptr;
    if (!page) return;
    Guarded(*page, "OnEnabledChanged", [&] { page->OnEnabledChanged(false); });
    Guarded(*page, "OnDisable", [&] { page->OnDisable(); });
}

}  // namespace UDM
